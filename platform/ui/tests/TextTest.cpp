#include "platform/ui/Text.hpp"

#include "platform/ui/Dump.hpp"
#include "platform/ui/FontLibrary.hpp"
#include "platform/ui/FontMetrics.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "tests/support/PlatformTest.hpp"

namespace marlet::platform::ui {
namespace {

const char* latin = "The quick brown fox jumps";
const char* cyrillic = "Съешь же ещё этих мягких булок";
const char* arabic = "مرحبا بالعالم هذا نص طويل جدا";

TextLayout line(const char* text, TruncationMode mode, double width) {
    TextStyle style;
    style.lineLimit = 1;
    style.truncation = mode;
    return TextLayout({StyledRun{text}}, style, width);
}

class TextTest : public testing::PlatformTest {};

TEST_F(TextTest, FontMetricsComeFromThePinnedFamilyAndAreMeasuredOnce) {
    ASSERT_TRUE(FontLibrary::shared().isPinned());
    const FontMetrics& m = FontMetrics::of(Font::system(13));
    // The family's own proportions: ascent 1901 and descent 483 of 2048 units per em.
    EXPECT_NEAR(m.ascent, 13 * 1901 / 2048.0, 0.001);
    EXPECT_NEAR(m.descent, 13 * 483 / 2048.0, 0.001);
    EXPECT_DOUBLE_EQ(m.lineHeight, TextLayout({StyledRun{"Hello"}}, TextStyle{}, std::nullopt).size().height);
    EXPECT_EQ(&m, &FontMetrics::of(Font::system(13)));
    EXPECT_NE(&m, &FontMetrics::of(Font::system(13, FontWeight::semibold)));
    EXPECT_GT(FontMetrics::of(Font::system(17)).lineHeight, m.lineHeight);
}

TEST_F(TextTest, TruncationCutsLatinCyrillicAndArabicAtTheHeadMiddleOrTail) {
    struct Case {
        const char* text;
        TruncationMode mode;
        const char* shown;
    };
    const Case cases[] = {
        {latin, TruncationMode::head, "…n fox jumps"},     {latin, TruncationMode::middle, "The q…jumps"},
        {latin, TruncationMode::tail, "The quick b…"},     {cyrillic, TruncationMode::head, "…гких булок"},
        {cyrillic, TruncationMode::middle, "Съеш…улок"},   {cyrillic, TruncationMode::tail, "Съешь же …"},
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
    EXPECT_NEAR(wrapped.lastBaseline(), 3 * lineHeight + FontMetrics::of(Font::system(13)).ascent, 0.001);

    TextStyle spaced;
    spaced.lineSpacing = 3;
    EXPECT_NEAR(TextLayout({StyledRun{text}}, spaced, 100.0).size().height, 4 * lineHeight + 3 * 3, 1e-9);

    TextStyle two;
    two.lineLimit = 2;
    TextLayout limited({StyledRun{text}}, two, 100.0);
    EXPECT_EQ(limited.lineCount(), 2);
    EXPECT_EQ(limited.visibleText(), "The quick brown fox ju…");
    // A height that holds one line shows one.
    EXPECT_EQ(TextLayout({StyledRun{text}}, TextStyle{}, 100.0, lineHeight + 2).lineCount(), 1);
}

TEST_F(TextTest, TrackingWidensAndShrinkingFitsBeforeTruncating) {
    TextStyle tracked;
    tracked.tracking = 1;
    double plain = TextLayout({StyledRun{"Hello"}}, TextStyle{}, std::nullopt).size().width;
    EXPECT_NEAR(TextLayout({StyledRun{"Hello"}}, tracked, std::nullopt).size().width, plain + 4, 0.001);

    TextStyle shrinking;
    shrinking.lineLimit = 1;
    shrinking.minimumScaleFactor = 0.5;
    TextLayout fitted({StyledRun{"The quick brown fox"}}, shrinking, 100.0);
    EXPECT_FALSE(fitted.isTruncated());
    EXPECT_LT(fitted.scale(), 1);
    EXPECT_GE(fitted.scale(), 0.5);
    shrinking.minimumScaleFactor = 0.9;
    EXPECT_TRUE(TextLayout({StyledRun{"The quick brown fox"}}, shrinking, 100.0).isTruncated());
}

TEST_F(TextTest, LeadingAlignmentFollowsTheLayoutDirection) {
    const char* text = "The quick brown fox jumps over the lazy dog";
    TextStyle style;
    TextLayout natural({StyledRun{text}}, style, 100.0);
    std::size_t second = natural.lineEnd(0) + 1; // after the first line and its space
    EXPECT_NEAR(natural.caretRect(second).minX(), 0, 1e-9);
    style.direction = LayoutDirection::rightToLeft;
    TextLayout mirrored({StyledRun{text}}, style, 100.0);
    // A line shorter than the widest ends at the right edge of the widest.
    EXPECT_GT(mirrored.caretRect(second).minX(), 1);
    EXPECT_NEAR(mirrored.caretRect(mirrored.lineEnd(second)).minX(), mirrored.size().width, 0.01);
}

TEST_F(TextTest, ATextViewOfferedTooLittleShowsWhatFitsInTheDump) {
    ViewGraph graph(Text(latin).lineLimit(1).truncationMode(TruncationMode::middle).frame(90, 20));
    graph.layout({200.0, 100.0});
    std::string dump = dumpTree(*graph.root());
    EXPECT_NE(dump.find("text \"The quick brown fox jumps\" (0, 2.434, 90, 15.133) font=13 fg=#000000D9 "
                        "shown=\"The q…jumps\""),
              std::string::npos)
        << dump;
}

TEST_F(TextTest, AStruckTextDrawsItsLineAcrossTheGapsAndSaysSoInTheDump) {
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
    const int dots = inked(Text(".    ."));
    EXPECT_GT(inked(Text(".    .").strikethrough()), dots + 40) << "a line some 50 points long, at twice the scale";

    ViewGraph graph(Text("было").strikethrough());
    graph.layout({200.0, 100.0});
    EXPECT_NE(dumpTree(*graph.root()).find(" struck"), std::string::npos) << dumpTree(*graph.root());
}

} // namespace
} // namespace marlet::platform::ui
