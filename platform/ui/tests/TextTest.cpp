/*
 * Checks how texts are made, measured, wrapped, cut, cached and drawn. Most tests build a layout
 * directly from runs, a style and an offered width or height, and compare its size, lines and
 * visible text with font metrics or literal results. Others render to a bitmap and count pixels,
 * or search the dump of a laid-out graph. The tests of the shared cache set each cached layout
 * against a fresh one of the same input. Many expected strings and widths depend on the exact
 * fonts in use, so a change of font data changes them.
 */
#include "platform/ui/Text.hpp"

#include "platform/ui/Dump.hpp"
#include "platform/ui/FontLibrary.hpp"
#include "platform/ui/FontMetrics.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cmath>
#include <pango/pangocairo.h>
#include <string>
#include <type_traits>
#include <vector>

namespace marlet::platform::ui {
namespace {

const char* latin = "The quick brown fox jumps";
const char* cyrillic = "Съешь же ещё этих мягких булок";
const char* arabic = "مرحبا بالعالم هذا نص طويل جدا";

// One line at most, so a text wider than the width has to be cut in the given mode instead of
// wrapping.
TextLayout line(const char* text, TruncationMode mode, double width) {
    TextStyle style;
    style.lineLimit = 1;
    style.truncation = mode;
    return TextLayout({StyledRun{text}}, style, width);
}

class TextTest : public testing::PlatformTest {};

// Words that read themselves into the interface language, as the app's interface texts do.
struct Words {
    std::string words;
    // Having this method is what lets Text accept the type; the checks below refuse a plain
    // string, which has none.
    std::string resolved() const { return words; }
};

// A text is made from interface words or from words shown as they stand; a plain string is refused.
TEST_F(TextTest, AStringHasNoWayInButAsWordsThatStand) {
    // These are checked while compiling, so a new constructor that takes a plain string stops the
    // build of this test.
    static_assert(!std::is_constructible_v<Text, std::string>);
    static_assert(!std::is_constructible_v<Text, const char*>);
    static_assert(!std::is_constructible_v<Text, std::vector<TextRun>>);
    static_assert(std::is_constructible_v<Text, Words>);
    const Text made(Words{"Settings"});
    const Text standing = Text::verbatim("Zoom");
    // The function gets the resolved words and returns the runs: "a b" becomes "a" and " b", with
    // the space kept at the start of the second.
    const Text split = Text::inRuns(Words{"a b"}, [](const std::string& words) {
        return std::vector<TextRun>{{.text = words.substr(0, 1)}, {.text = words.substr(1)}};
    });
    ASSERT_EQ(split.runs().size(), 2u);
    EXPECT_EQ(made.runs(), (std::vector<TextRun>{{.text = "Settings"}}));
    EXPECT_EQ(standing.runs(), (std::vector<TextRun>{{.text = "Zoom"}}));
    EXPECT_EQ(split.runs().back().text, " b");
}

// Let go of, the recent layouts fill up again from none: past its capacity the first laid out since
// is the first to go.
TEST_F(TextTest, RecentLayoutsLetGoFillUpAgainFromNone) {
    // The number is the text, so each n asks for a layout of its own.
    auto layout = [](int n) {
        return TextLayout::shared({StyledRun{.text = std::to_string(n)}}, {}, std::nullopt, std::nullopt);
    };
    // Fills the cache a little before the release. If these eight still counted afterwards, room
    // would run out early and layout 1 would be gone below.
    for (int n = -8; n < 0; ++n) {
        (void)layout(n);
    }
    TextLayout::releaseShared();
    // Holding both layouts keeps their addresses from being used again, so comparing pointers
    // below tells a kept layout from a new one.
    const auto first = layout(0);
    const auto second = layout(1);
    // Numbers 0 to 2047 are 2048 layouts; number 2048 is one too many and pushes out 0. The bounds
    // follow the cache's capacity and have to change with it.
    for (int n = 2; n <= 2048; ++n) {
        (void)layout(n);
    }
    // Asked for before 0 on purpose: laying 0 out again needs room, and 1 would be the least
    // recently used by then.
    EXPECT_EQ(layout(1), second);
    EXPECT_NE(layout(0), first) << "the least recently used went";
    // Leaves no layouts of this test behind in the cache that the whole process shares.
    TextLayout::releaseShared();
}

TEST_F(TextTest, FontMetricsComeFromThePinnedFamilyAndAreMeasuredOnce) {
    ASSERT_TRUE(FontLibrary::shared().isPinned());
    const FontMetrics& m = FontMetrics::of(Font::system(13));
    // Inter's own proportions: ascent 1984 and descent 494 of 2048 units per em.
    EXPECT_NEAR(m.ascent, 13 * 1984 / 2048.0, 0.005);
    // 13 × 494 / 2048 is about 3.14 points; with the ascent of about 12.59 that gives a line of
    // about 15.73.
    EXPECT_NEAR(m.descent, 13 * 494 / 2048.0, 0.005);
    EXPECT_DOUBLE_EQ(m.lineHeight, TextLayout({StyledRun{"Hello"}}, TextStyle{}, std::nullopt).size().height);
    // The same address means the metrics were kept from the first call; the next line shows that
    // another weight has an entry of its own.
    EXPECT_EQ(&m, &FontMetrics::of(Font::system(13)));
    EXPECT_NE(&m, &FontMetrics::of(Font::system(13, FontWeight::semibold)));
    EXPECT_GT(FontMetrics::of(Font::system(17)).lineHeight, m.lineHeight);
}

TEST_F(TextTest, TruncationCutsLatinCyrillicAndArabicAtTheHeadMiddleOrTail) {
    // The shown text is in reading order, so a cut at the head drops the first letters of the
    // string in Arabic too, although they stand at the right.
    struct Case {
        const char* text;
        TruncationMode mode;
        const char* shown;
    };
    const Case cases[] = {
        {latin, TruncationMode::head, "…n fox jumps"},     {latin, TruncationMode::middle, "The q…jumps"},
        {latin, TruncationMode::tail, "The quick br…"},    {cyrillic, TruncationMode::head, "…ягких булок"},
        {cyrillic, TruncationMode::middle, "Съеш…булок"},  {cyrillic, TruncationMode::tail, "Съешь же е…"},
        {arabic, TruncationMode::head, "…نص طويل جدا"},    {arabic, TruncationMode::middle, "مرحبا ب…يل جدا"},
        {arabic, TruncationMode::tail, "مرحبا بالعالم …"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout cut = line(c.text, c.mode, 90);
        EXPECT_TRUE(cut.isTruncated());
        EXPECT_EQ(cut.visibleText(), c.shown);
        EXPECT_LE(cut.size().width, 90);
        EXPECT_EQ(cut.lineCount(), 1);
        // The same text with room to spare must come back whole, which shows that the cut above is
        // due to the width alone.
        TextLayout whole = line(c.text, c.mode, 1000);
        EXPECT_FALSE(whole.isTruncated());
        EXPECT_EQ(whole.visibleText(), c.text);
    }
}

TEST_F(TextTest, WrappedLinesStackByTheLineHeightPlusTheLineSpacing) {
    const char* text = "The quick brown fox jumps over the lazy dog";
    double lineHeight = FontMetrics::of(Font::system(13)).lineHeight;
    TextLayout wrapped({StyledRun{text}}, TextStyle{}, 100.0);
    EXPECT_EQ(wrapped.lineCount(), 4);
    EXPECT_LE(wrapped.size().width, 100);
    EXPECT_NEAR(wrapped.size().height, 4 * lineHeight, 1e-9);
    // The last of four baselines lies three full lines down plus one ascent, about 3 × 15.73 +
    // 12.59 = 59.8 points.
    EXPECT_NEAR(wrapped.lastBaseline(), 3 * lineHeight + FontMetrics::of(Font::system(13)).ascent, 0.001);

    TextStyle spaced;
    spaced.lineSpacing = 3;
    // Spacing goes between lines and not after the last: four lines have three gaps of 3 points, 9
    // in all.
    EXPECT_NEAR(TextLayout({StyledRun{text}}, spaced, 100.0).size().height, 4 * lineHeight + 3 * 3, 1e-9);

    TextStyle two;
    two.lineLimit = 2;
    TextLayout limited({StyledRun{text}}, two, 100.0);
    EXPECT_EQ(limited.lineCount(), 2);
    // With no mode given, the cut is at the tail of the last line allowed.
    EXPECT_EQ(limited.visibleText(), "The quick brown fox jum…");
    // A height that holds one line shows one.
    EXPECT_EQ(TextLayout({StyledRun{text}}, TextStyle{}, 100.0, lineHeight + 2).lineCount(), 1);
}

TEST_F(TextTest, TrackingWidensAndShrinkingFitsBeforeTruncating) {
    TextStyle tracked;
    tracked.tracking = 1;
    double plain = TextLayout({StyledRun{"Hello"}}, TextStyle{}, std::nullopt).size().width;
    // Five letters have four gaps, so a tracking of 1 adds 4 points; nothing is added after the
    // last letter.
    EXPECT_NEAR(TextLayout({StyledRun{"Hello"}}, tracked, std::nullopt).size().width, plain + 4, 0.001);

    TextStyle shrinking;
    shrinking.lineLimit = 1;
    shrinking.minimumScaleFactor = 0.5;
    TextLayout fitted({StyledRun{"The quick brown fox"}}, shrinking, 100.0);
    // The scale goes down just as far as the smallest factor allows. Here one between 0.5 and 1
    // makes the text fit, so nothing has to be cut.
    EXPECT_FALSE(fitted.isTruncated());
    EXPECT_LT(fitted.scale(), 1);
    EXPECT_GE(fitted.scale(), 0.5);
    // The same text needs to be smaller than nine tenths to fit 100 points, so with this limit it
    // is cut after all.
    shrinking.minimumScaleFactor = 0.9;
    EXPECT_TRUE(TextLayout({StyledRun{"The quick brown fox"}}, shrinking, 100.0).isTruncated());
}

// Where each line after the first begins, in bytes of the text.
std::vector<std::size_t> lineStarts(const TextLayout& layout) {
    std::vector<std::size_t> starts;
    // Starts at the end of the first line and steps from line to line. It relies on lineEnd giving
    // an offset past the one asked about; otherwise the loop would not end.
    for (std::size_t at = layout.lineEnd(0); at < layout.text().size();) {
        // Spaces at a break belong to neither line, so the next line starts at the first other
        // character. Line breaks in the text are not skipped, and the texts used here have none.
        while (at < layout.text().size() && layout.text()[at] == ' ') {
            ++at;
        }
        // The text ended in spaces, so no further line begins.
        if (at >= layout.text().size()) {
            break;
        }
        starts.push_back(at);
        at = layout.lineEnd(at);
    }
    return starts;
}

TEST_F(TextTest, LinesBreakBetweenWordsAndOnlyAWordWiderThanItsLineBreaksInside) {
    struct Case {
        const char* text;
        double size;
        double width;
        std::optional<int> lineLimit;
        const char* shown; // what the lines hold, a line break between lines
    };
    // The rows come in near pairs: "Download" stays whole at size 12 in 60 points and at size 13
    // in 64, but at size 13 in 60 it breaks inside, or is cut when one line is allowed. The long
    // word in the middle of a sentence starts on a line of its own before it breaks.
    const Case cases[] = {
        {"Download", 12, 60, std::nullopt, "Download"},
        {"Download", 13, 60, 1, "Downlo…"},
        {"Download the update now", 13, 64, std::nullopt, "Download\nthe\nupdate\nnow"},
        {"Download the update now", 13, 60, std::nullopt, "Downloa\nd the\nupdate\nnow"},
        {"Скачать обновление", 13, 90, std::nullopt, "Скачать\nобновление"},
        {"Pneumonoultramicroscopicsilicovolcanoconiosis", 20, 100, std::nullopt,
         "Pneumon\noultramic\nroscopics\nilicovolca\nnoconiosi\ns"},
        {"A pneumonoultramicroscopicsilicovolcanoconiosis case", 20, 100, std::nullopt,
         "A\npneumon\noultramic\nroscopics\nilicovolca\nnoconiosi\ns case"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextStyle style;
        style.font = Font::system(c.size);
        style.lineLimit = c.lineLimit;
        TextLayout wrapped({StyledRun{c.text}}, style, c.width);
        // The first line comes from the visible text and the others from the full text by their
        // offsets, joined without the spaces at the breaks.
        std::string lines = wrapped.visibleText().substr(0, wrapped.lineEnd(0));
        for (std::size_t start : lineStarts(wrapped)) {
            lines += "\n" + wrapped.text().substr(start, wrapped.lineEnd(start) - start);
        }
        // With a line limit the visible text is compared, as the ellipsis appears there and not in
        // the text itself.
        EXPECT_EQ(c.lineLimit ? wrapped.visibleText() : lines, c.shown);
        EXPECT_LE(wrapped.size().width, c.width + 1e-9);
    }
    TextStyle large;
    large.font = Font::system(20);
    // Index 5 is the long word alone. Unwrapped it is at least four times the 100 points offered,
    // so it has to break inside.
    EXPECT_GE(TextLayout({StyledRun{cases[5].text}}, large, std::nullopt).size().width, 400);
}

// Inter's semibold and bold are faces of their own, not one drawn for both.
TEST_F(TextTest, EachWeightHasAStemOfItsOwn) {
    // The letter l is one upright stroke, so the most dark pixels found in a row is the width of
    // its stem. At 60 points and twice the scale the weights differ by whole pixels.
    auto stem = [](FontWeight weight) {
        Bitmap bitmap =
            ImageRenderer(Text::verbatim("l").font(Font::system(60, weight)).foreground(Color::black()))
                .render({40, 80}, 2, Color::white());
        int widest = 0;
        for (int y = 0; y < bitmap.height(); ++y) {
            int dark = 0;
            for (int x = 0; x < bitmap.width(); ++x) {
                dark += bitmap.pixel(x, y).r < 0.5 ? 1 : 0;
            }
            widest = std::max(widest, dark);
        }
        return widest;
    };
    const int regular = stem(FontWeight::regular);
    const int medium = stem(FontWeight::medium);
    const int semibold = stem(FontWeight::semibold);
    const int bold = stem(FontWeight::bold);
    // Strict steps: if two neighbouring weights shared a face, their stems would be equal and one
    // of these would fail.
    EXPECT_LT(regular, medium);
    EXPECT_LT(medium, semibold);
    EXPECT_LT(semibold, bold);
}

// A face of the family's likeness stands in for a named family; a family without one is the system
// face, as the platform's fallback is.
TEST_F(TextTest, ANamedFamilyIsDrawnInItsLikenessAndTheDumpKeepsTheAskedName) {
    EXPECT_EQ(FontLibrary::drawnFamily(Font::custom("Avenir Next", 17)), "Manrope");
    EXPECT_EQ(FontLibrary::drawnFamily(Font::custom("No Such Family", 17)), "Inter");
    EXPECT_EQ(FontLibrary::drawnFamily(Font::system(13, std::nullopt, FontDesign::monospaced)),
              "DejaVu Sans Mono");
    // The names above show only the choice of family; a difference in width shows that the layout
    // really uses it.
    const double avenir =
        TextLayout({StyledRun{"Marlet"}}, TextStyle{.font = Font::custom("Avenir Next", 17)}, std::nullopt)
            .size()
            .width;
    const double system =
        TextLayout({StyledRun{"Marlet"}}, TextStyle{.font = Font::system(17)}, std::nullopt).size().width;
    EXPECT_GT(std::abs(avenir - system), 0.5);
    ViewGraph graph(
        Text::verbatim("Marlet").font(Font::custom("Avenir Next", 17).weighted(FontWeight::semibold)));
    graph.layout({200.0, 100.0});
    // The dump names the family that was asked for, not the one drawn in its place.
    EXPECT_NE(dumpTree(*graph.root()).find("font=Avenir Next 17 semibold"), std::string::npos)
        << dumpTree(*graph.root());
}

// Japanese and Arabic fall back to faces that have them: no glyph is drawn as a missing box.
TEST_F(TextTest, JapaneseAndArabicFallBackToFacesThatHaveThem) {
    for (const char* text : {"設定を開く", "ひらがな カタカナ", "مرحبا"}) {
        SCOPED_TRACE(text);
        // Goes to Pango directly, with the font library's own context and description, because
        // Pango can count the glyphs it found no face for.
        PangoLayout* layout = pango_layout_new(FontLibrary::shared().context());
        PangoFontDescription* description = FontLibrary::shared().newDescription(Font::system(13));
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
        pango_layout_set_text(layout, text, -1);
        EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0);
        g_object_unref(layout);
    }
}

TEST_F(TextTest, LeadingAlignmentFollowsTheLayoutDirection) {
    const char* text = "The quick brown fox jumps over the lazy dog";
    TextStyle style;
    TextLayout natural({StyledRun{text}}, style, 100.0);
    std::size_t second = natural.lineEnd(0) + 1; // after the first line and its space
    // The first line starts at the left edge, and so does the second: a caret at 0.
    EXPECT_NEAR(natural.caretRect(second).minX(), 0, 1e-9);
    style.direction = LayoutDirection::rightToLeft;
    // The same words, with just the base direction turned, so the breaks stay where they were and
    // the offset of the second line still holds.
    TextLayout mirrored({StyledRun{text}}, style, 100.0);
    // A line shorter than the widest ends at the right edge of the widest.
    EXPECT_GT(mirrored.caretRect(second).minX(), 1);
    // The layout is as wide as its widest line. A shorter line has its free space on the left, so
    // its end meets the right edge.
    EXPECT_NEAR(mirrored.caretRect(mirrored.lineEnd(second)).minX(), mirrored.size().width, 0.01);
}

TEST_F(TextTest, ATextViewOfferedTooLittleShowsWhatFitsInTheDump) {
    ViewGraph graph(Text::verbatim(latin).lineLimit(1).truncationMode(TruncationMode::middle).frame(90, 20));
    graph.layout({200.0, 100.0});
    std::string dump = dumpTree(*graph.root());
    // The text is centred in the frame's height: (20 - 15.733) / 2 = 2.133. The dump gives the
    // full text first and the cut one after shown=.
    EXPECT_NE(dump.find("text \"The quick brown fox jumps\" (0, 2.133, 90, 15.733) font=13 fg=#000000D9 "
                        "shown=\"The q…jumps\""),
              std::string::npos)
        << dump;
}

TEST_F(TextTest, AStruckTextDrawsItsLineAcrossTheGapsAndSaysSoInTheDump) {
    // Counts the dark pixels of a drawing of 60 by 20 points at twice the scale, which gives the
    // 120 by 40 pixels looped over.
    auto inked = [](View view) {
        Bitmap bitmap = ImageRenderer(std::move(view)).render({60, 20}, 2, Color::gray(1));
        int dark = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 120; ++x) {
                dark += bitmap.pixel(x, y).r < 0.5 ? 1 : 0;
            }
        }
        return dark;
    };
    // Two dots and a wide gap: they draw little themselves, so a line across the spaces stands out
    // in the count.
    const int dots = inked(Text::verbatim(".    ."));
    // A line as long as the text, at twice the scale, at least one pixel thick.
    const double length = TextLayout({StyledRun{".    ."}}, TextStyle{}, std::nullopt).size().width * 2;
    // A line one pixel thick adds about as many dark pixels as it is long; a fifth is left for
    // smoothed ends and for dots it may cover.
    EXPECT_GT(inked(Text::verbatim(".    .").strikethrough()), dots + static_cast<int>(0.8 * length));

    ViewGraph graph(Text::verbatim("было").strikethrough());
    graph.layout({200.0, 100.0});
    EXPECT_NE(dumpTree(*graph.root()).find(" struck"), std::string::npos) << dumpTree(*graph.root());
}

// The red pixels of one row each: where an underline of red lies under black text.
std::vector<std::vector<bool>> redRows(View view) {
    Bitmap bitmap = ImageRenderer(std::move(view)).render({80, 24}, 2, Color::gray(1));
    std::vector<std::vector<bool>> rows;
    for (int y = 0; y < bitmap.height(); ++y) {
        std::vector<bool> row;
        for (int x = 0; x < bitmap.width(); ++x) {
            const Rgba pixel = bitmap.pixel(x, y);
            // The red used below is about 0.89, 0.38 and 0.37, so it passes. Black fails the first
            // condition, and white fails the other two.
            row.push_back(pixel.r > 0.7 && pixel.g < 0.55 && pixel.b < 0.55);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The longest stretch of red pixels in a row, and how many stretches the row with most red has.
std::pair<int, int> redStretches(const std::vector<std::vector<bool>>& rows) {
    int longest = 0;
    int pieces = 0;
    // The longest stretch is taken over all rows, but the pieces are counted in the row with the
    // most red, which passes through the middle of the line or the dots.
    int mostRed = 0;
    for (const auto& row : rows) {
        int red = 0;
        int run = 0;
        int count = 0;
        for (std::size_t x = 0; x < row.size(); ++x) {
            red += row[x];
            run = row[x] ? run + 1 : 0;
            // Follows the current stretch, which falls back to 0 at a pixel that is not red. For
            // red, red, other, red the row ends with three red, two stretches and a longest of 2.
            longest = std::max(longest, run);
            // A stretch is counted at its first pixel: one that is red and stands at the start of
            // the row or after one that is not.
            count += row[x] && (x == 0 || !row[x - 1]);
        }
        // On a tie the upper row stays, as a later row must have more red to replace it.
        if (red > mostRed) {
            mostRed = red;
            pieces = count;
        }
    }
    return {longest, pieces};
}

TEST_F(TextTest, AnUnderlineIsOneLineOrARowOfDotsInAColourOfItsOwn) {
    const Color red = Color::hex(0xE2625E);
    auto word = [&](UnderlineStyle style) {
        return Text::verbatim(
            {TextRun{.text = "wrong", .color = Color::black(), .underline = TextUnderline{style, red}}});
    };
    const auto [lineLength, linePieces] = redStretches(redRows(word(UnderlineStyle::single)));
    const auto [dotLength, dotPieces] = redStretches(redRows(word(UnderlineStyle::dotted)));
    // In pixels: the bitmap is drawn at twice the scale.
    const double width = TextLayout({StyledRun{"wrong"}}, TextStyle{}, std::nullopt).size().width * 2;
    EXPECT_GT(lineLength, 0.8 * width) << "one line under the whole word";
    EXPECT_EQ(linePieces, 1);
    EXPECT_GT(dotPieces, 6) << "dots along the word";
    EXPECT_LE(dotLength, 6) << "each dot a few pixels";
    // The same word without an underline has no red at all, so the stretches above come from the
    // underline and not from the edges of the letters.
    EXPECT_EQ(
        redStretches(redRows(Text::verbatim({TextRun{.text = "wrong", .color = Color::black()}}))).first, 0);

    // A run without its own colour or underline shows just its text in the dump; the other lists
    // both, with the underline's style and colour together.
    ViewGraph graph(Text::verbatim({TextRun{.text = "a "}, word(UnderlineStyle::dotted).runs().front()}));
    graph.layout({200.0, 100.0});
    EXPECT_NE(dumpTree(*graph.root()).find("runs=[\"a \", \"wrong\" fg=#000000 underline=dotted#E2625E]"),
              std::string::npos)
        << dumpTree(*graph.root());
}

// The pixels of `layout` drawn in black on white at 2×.
std::vector<unsigned char> pixelsOf(const TextLayout& layout) {
    // 320 by 120 pixels is 160 by 60 points at twice the scale; a layout beyond that is clipped,
    // and two that differ only there would compare as equal.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 120);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // A new surface is transparent, so white is painted first for the text and its half-clear
    // colours to blend with.
    cairo_paint(cr);
    Canvas canvas(cr, 2);
    canvas.drawText(layout, {2, 2}, Color::rgb(0, 0, 0), Rect{{2, 2}, layout.size()});
    // Cairo may still hold drawing back, so it has to be flushed before the bytes are read.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Copies whole rows, by the surface's stride, before the surface that owns the bytes is
    // destroyed.
    std::vector<unsigned char> pixels(data, data + cairo_image_surface_get_stride(surface) * 120);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return pixels;
}

TEST_F(TextTest, ACachedLayoutWhoseRunsChangeDrawsAndMeasuresAsAFreshOne) {
    const Rgba red{0.9, 0.2, 0.2, 1};
    const Rgba blue{0.1, 0.3, 0.9, 0.5};
    // The first colour goes to the text of the second run and the last; the second colour is the
    // background of the second run and the text of the third. Swapping them changes each coloured
    // part without touching words or fonts.
    auto runs = [](Rgba first, Rgba second, std::optional<Rgba> underline) {
        std::vector<StyledRun> made{{.text = "Words that "},
                                    {.text = "wrap over ", .color = first, .background = second},
                                    {.text = "lines", .color = second},
                                    {.text = " and stay.",
                                     .color = first,
                                     .underline = UnderlineStyle::single,
                                     .underlineColor = underline}};
        return made;
    };
    const TextStyle style;
    struct Case {
        const char* change;
        std::vector<StyledRun> runs;
        std::optional<double> width;
    };
    // Index 2 is the run "lines" in the middle, so a change of its weight can also move the words
    // after it.
    std::vector<StyledRun> bolder = runs(red, blue, blue);
    bolder[2].font = Font::system(13, FontWeight::bold);
    std::vector<StyledRun> semibold = bolder;
    semibold[2].font = Font::system(13, FontWeight::semibold);
    const Rgba nearWhite{0.95, 0.95, 0.95, 1};
    const Rgba white{1, 1, 1, 1};
    std::vector<StyledRun> longer = runs(red, blue, blue);
    longer[1].text = "wrap over and over ";
    std::vector<StyledRun> plain = runs(red, blue, blue);
    plain[3].underline.reset();
    std::vector<StyledRun> dotted = runs(red, blue, blue);
    dotted[3].underline = UnderlineStyle::dotted;
    // The order matters. Neighbouring rows share most of their input, so a cached layout that kept
    // colours, weights or underlines from the row before would show it. Rows 0, 1 and 3 are also
    // compared by index after the loop.
    const Case cases[] = {
        {"the first", runs(red, blue, blue), 90},
        {"colours swapped", runs(blue, red, red), 90},
        {"the underline's colour", runs(blue, red, std::nullopt), 90},
        {"the first again", runs(red, blue, blue), 90},
        {"a bolder run", bolder, 90},
        {"a run of another weight", semibold, 90},
        {"light colours", runs(nearWhite, blue, blue), 90},
        {"lighter colours", runs(white, blue, blue), 90},
        {"a longer run", longer, 90},
        {"a dotted underline", dotted, 90},
        {"no underline", plain, 90},
        {"wider", runs(blue, red, red), 200},
    };
    std::vector<std::uint64_t> identities;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const auto cached = TextLayout::shared(c.runs, style, c.width, std::nullopt);
        // Built without the cache, so it shows what the same input gives when nothing is reused.
        const TextLayout fresh(c.runs, style, c.width);
        EXPECT_EQ(cached->size(), fresh.size());
        EXPECT_EQ(cached->lineCount(), fresh.lineCount());
        EXPECT_EQ(cached->text(), fresh.text());
        // Compared inside EXPECT_TRUE, so a mismatch does not print some 150,000 bytes for each
        // side.
        EXPECT_TRUE(pixelsOf(*cached) == pixelsOf(fresh)) << "drawn in its own colours";
        // Kept for the checks after the loop, so the order of the identities is the order of the
        // cases.
        identities.push_back(cached->identity());
    }
    EXPECT_NE(identities[0], identities[1]) << "a drawing record sees a change of colour";
    EXPECT_EQ(identities[0], identities[3]) << "the same runs are the same layout";
}

TEST_F(TextTest, AnOfferTheLinesDoNotDependOnSharesTheLayoutOfTheOfferWithoutIt) {
    const std::vector<StyledRun> runs{{.text = "Words that wrap over three lines or more"}};
    const TextStyle style;
    const auto ideal = TextLayout::shared(runs, style, std::nullopt, std::nullopt);
    const auto wrapped = TextLayout::shared(runs, style, 90, std::nullopt);
    // The wrapped layout needs more than two lines for the cut further down to leave something
    // out.
    ASSERT_GT(wrapped->lineCount(), 2);
    struct Case {
        const char* offer;
        std::optional<double> width;
        std::optional<double> height;
        std::shared_ptr<const TextLayout> same;
    };
    // An infinite offer counts as none. The height of 5 points is less than a line, but the first
    // line shows regardless, so a text that fits on one line loses nothing by it.
    const Case cases[] = {
        {"an infinite width, a height too small", infinity, 5, ideal},
        {"no width, a height too small", std::nullopt, 5, ideal},
        {"a width and an infinite height", 90, infinity, wrapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        const auto shared = TextLayout::shared(runs, style, c.width, c.height);
        // The identity tells that the layout is shared; the fresh one below tells that sharing it
        // was right.
        EXPECT_EQ(shared->identity(), c.same->identity());
        const TextLayout fresh(runs, style, c.width, c.height);
        EXPECT_EQ(shared->size(), fresh.size());
        EXPECT_EQ(shared->visibleText(), fresh.visibleText());
    }
    // One point less than the wrapped lines need, so the last does not fit. Here the height does
    // change the lines, and the ideal or wrapped layout must not be handed out.
    const auto cut = TextLayout::shared(runs, style, 90, wrapped->size().height - 1);
    const TextLayout fresh(runs, style, 90, wrapped->size().height - 1);
    EXPECT_TRUE(cut->isTruncated());
    EXPECT_LT(cut->lineCount(), wrapped->lineCount());
    EXPECT_EQ(cut->visibleText(), fresh.visibleText());
}

// A stack asks a text how high it is offered no height at all, which cuts a single line nothing: the
// first line shows whatever the height. Such an offer, as wide as the ideal layout or wider, shares
// it, as an offer of no height does; offered room to spare it measures, shows and draws as a fresh
// layout of that offer does, in every style that sets a single line.
TEST_F(TextTest, AHeightTooSmallForASingleLineSharesItsIdealLayout) {
    struct Case {
        const char* name;
        const char* text;
        TextStyle style;
    };
    // Centred, trailing and right-to-left lines are the ones that spare width could shift, so they
    // are drawn and compared as well as measured.
    TextStyle centred;
    centred.alignment = TextAlignment::center;
    TextStyle trailing;
    trailing.alignment = TextAlignment::trailing;
    TextStyle oneLineHead;
    oneLineHead.lineLimit = 1;
    oneLineHead.truncation = TruncationMode::head;
    TextStyle shrinking;
    shrinking.lineLimit = 1;
    shrinking.minimumScaleFactor = 0.5;
    TextStyle tracked;
    tracked.tracking = 0.8;
    tracked.lineLimit = 3;
    TextStyle rightToLeft;
    rightToLeft.direction = LayoutDirection::rightToLeft;
    const Case cases[] = {
        {"leading", latin, {}},
        {"centred", latin, centred},
        {"trailing", cyrillic, trailing},
        {"one line cut at the head", latin, oneLineHead},
        {"one line that may shrink", cyrillic, shrinking},
        {"tracked, three lines at most", latin, tracked},
        {"right to left", arabic, rightToLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<StyledRun> runs{{.text = c.text}};
        const auto ideal = TextLayout::shared(runs, c.style, std::nullopt, std::nullopt);
        // The rule under test holds for a single line, so a text that came out in more would make
        // the rest meaningless.
        ASSERT_EQ(ideal->lineCount(), 1);
        const double width = ideal->size().width;
        // The tightest offer that still shares: exactly the ideal width and no height at all.
        EXPECT_EQ(TextLayout::shared(runs, c.style, width, 0)->identity(), ideal->identity());
        EXPECT_EQ(TextLayout::shared(runs, c.style, width, std::nullopt)->identity(), ideal->identity());
        // Each pair is spare width and height: no height, half a line, and one point with much
        // room at the side.
        for (auto [spare, height] :
             {std::pair(1.0, 0.0), std::pair(1.0, ideal->size().height / 2), std::pair(40.0, 1.0)}) {
            SCOPED_TRACE(::testing::Message() << spare << " to spare, " << height << " high");
            const auto shared = TextLayout::shared(runs, c.style, width + spare, height);
            EXPECT_EQ(shared->identity(), ideal->identity());
            const TextLayout fresh(runs, c.style, width + spare, height);
            EXPECT_EQ(shared->size(), fresh.size());
            EXPECT_EQ(shared->lineCount(), fresh.lineCount());
            EXPECT_EQ(shared->isTruncated(), fresh.isTruncated());
            EXPECT_EQ(shared->visibleText(), fresh.visibleText());
            // The baseline and the drawn rectangle would differ if the fresh layout placed its
            // line within the offered width instead of within its own.
            EXPECT_EQ(shared->firstBaseline(), fresh.firstBaseline());
            EXPECT_EQ(shared->drawnRect({2, 2}), fresh.drawnRect({2, 2}));
            EXPECT_TRUE(pixelsOf(*shared) == pixelsOf(fresh));
        }
    }
    // Two paragraphs are two lines however wide the offer, and a height too small cuts the second.
    const std::vector<StyledRun> paragraphs{{.text = "First\nSecond"}};
    const auto ideal = TextLayout::shared(paragraphs, {}, std::nullopt, std::nullopt);
    // The width is enough for both paragraphs, so the height of 1 alone takes the second away; the
    // first line stays.
    const auto cut = TextLayout::shared(paragraphs, {}, ideal->size().width, 1);
    EXPECT_NE(cut->identity(), ideal->identity());
    EXPECT_EQ(cut->size().height, TextLayout(paragraphs, {}, ideal->size().width, 1).size().height);
    EXPECT_LT(cut->size().height, ideal->size().height);
}

TEST_F(TextTest, ARunWhoseColoursAreClearDrawsNothingYetTakesItsPlace) {
    // Black with no opacity, used for the letters, the background and the underline alike, so a
    // part that ignored its opacity would leave dark pixels.
    const Color clear = Color::black().opacity(0);
    const View faded = Text::verbatim({TextRun{.text = "gone",
                                               .color = clear,
                                               .background = clear,
                                               .underline = TextUnderline{UnderlineStyle::dotted, clear}}});
    Bitmap bitmap = ImageRenderer(faded).render({60, 20}, 2, Color::gray(1));
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            // Stops at the first pixel that is not white, as going on could report thousands.
            ASSERT_EQ(bitmap.pixel(x, y).hex(), "#FFFFFF") << x << "," << y;
        }
    }
    ViewGraph graph(faded);
    graph.layout({200.0, 100.0});
    // Compared with the same word in plain style: clear colours and an underline must not change
    // the space it takes.
    EXPECT_EQ(graph.root()->frame().size, TextLayout({StyledRun{"gone"}}, TextStyle{}, std::nullopt).size());
}

} // namespace
} // namespace marlet::platform::ui
