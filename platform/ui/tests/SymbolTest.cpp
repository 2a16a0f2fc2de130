// Symbols by name: drawn from the symbol table's glyphs where a glyph of the text's font would stand,
// in the font's weight, turned for right to left where they point, and nothing for a name the table
// lacks.
#include "platform/foundation/Text.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/FontLibrary.hpp"
#include "platform/ui/FontMetrics.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/SymbolOutline.hpp"
#include "platform/ui/SymbolTable.hpp"
#include "platform/ui/Text.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cmath>
#include <pango/pangocairo.h>
#include <set>
#include <string>
#include <vector>

namespace marlet::platform::ui {
namespace {

// Pixels per point. Frames are multiplied by it to find pixels and ink is divided by it to get
// back to points, so one pixel is a quarter of a point.
constexpr double scale = 4;

// The dark pixels of a drawing in black on white, within a frame, in points.
struct Ink {
    // The edges start inside out so that the first dark pixel sets all four. Without ink they stay
    // infinite, and middle() is then not a number, so check pixels before using them.
    double top = INFINITY;
    double bottom = -INFINITY;
    double left = INFINITY;
    double right = -INFINITY;
    int pixels = 0;
    double middle() const { return (top + bottom) / 2; }
    double height() const { return bottom - top; }
};

Ink inkIn(const Bitmap& bitmap, Rect frame) {
    Ink ink;
    const int x0 = std::max(0, static_cast<int>(std::floor(frame.minX() * scale)));
    const int x1 = std::min(bitmap.width(), static_cast<int>(std::ceil(frame.maxX() * scale)));
    const int y0 = std::max(0, static_cast<int>(std::floor(frame.minY() * scale)));
    const int y1 = std::min(bitmap.height(), static_cast<int>(std::ceil(frame.maxY() * scale)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The drawings are black on white, so one channel is enough; a smoothed edge pixel
            // counts once it is darker than middle grey.
            if (bitmap.pixel(x, y).r < 0.5) {
                ++ink.pixels;
                ink.top = std::min(ink.top, y / scale);
                // A pixel covers a whole step, so its far edge is one further on: row 8 spans 2.0
                // to 2.25 points.
                ink.bottom = std::max(ink.bottom, (y + 1) / scale);
                ink.left = std::min(ink.left, x / scale);
                ink.right = std::max(ink.right, (x + 1) / scale);
            }
        }
    }
    return ink;
}

struct Drawn {
    Bitmap bitmap;
    std::vector<Rect> symbols;
    Rect text;
};

Drawn draw(View view, Size size, Environment environment = {}) {
    ImageRenderer renderer(std::move(view), environment);
    // Renders before reading any frame, so that the rectangles come from the same laid-out tree as
    // the pixels. They are copied out because the renderer and its nodes end with this function.
    Bitmap bitmap = renderer.render(size, scale, Color::white());
    Node& root = *renderer.graph().root();
    std::vector<Rect> symbols;
    for (const Node* node : findAll(root, [](const Node& n) { return Image::symbolOf(n).has_value(); })) {
        symbols.push_back(node->frame());
    }
    Node* text = findByText(root, "H");
    return {std::move(bitmap), std::move(symbols), text ? text->frame() : Rect{}};
}

// The one glyph the symbol font draws for a text: a code point, or a glyph's name through the font's
// ligatures; 0 when the text is drawn as more than one glyph.
unsigned glyphOf(const std::string& text) {
    const FontLibrary& library = FontLibrary::shared();
    PangoLayout* layout = pango_layout_new(library.context());
    PangoFontDescription* description = library.newSymbolDescription(24);
    pango_layout_set_font_description(layout, description);
    // The layout keeps its own copy of the description, so this one can be freed at once.
    pango_font_description_free(description);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    unsigned glyph = 0;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    // A single run with a single glyph is the one accepted result. A name the font has no ligature
    // for is set letter by letter and leaves the glyph at 0.
    if (line && line->runs && !line->runs->next) {
        const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
        if (run->glyphs->num_glyphs == 1) {
            glyph = run->glyphs->glyphs[0].glyph;
        }
    }
    // The line and its runs belong to the layout, so the glyph number has to be taken before this.
    g_object_unref(layout);
    return glyph;
}

class SymbolTest : public testing::PlatformTest {};

// Beside a capital in the same font, whatever the stack's alignment, each symbol's ink is centred on
// the capital's and about as tall: no symbol floats above the line or hangs below it.
TEST_F(SymbolTest, SymbolsSitOnTheBaselineBandOfTheTextBesideThem) {
    const std::vector<std::string> names{"trash",    "mic", "chevron.forward", "xmark", "doc.on.clipboard",
                                         "gearshape"};
    for (double size : {11.0, 13.0, 20.0}) {
        for (VerticalAlignment alignment :
             {VerticalAlignment::center, VerticalAlignment::firstTextBaseline}) {
            SCOPED_TRACE(std::to_string(size) +
                         (alignment == VerticalAlignment::center ? " centre" : " baseline"));
            // The capital H has a flat top and foot, so its ink marks the band from the baseline
            // to the capital height.
            std::vector<View> row{Text::verbatim("H")};
            for (const std::string& name : names) {
                row.push_back(Image::system(name));
            }
            Drawn drawn = draw(HStack({.alignment = alignment, .spacing = 4}, row)
                                   .font(Font::system(size))
                                   .foreground(Color::black())
                                   .padding(4),
                               {300, 60});
            const Ink capital = inkIn(drawn.bitmap, drawn.text);
            // Stops here on a mismatch because the loop indexes both lists together. It also
            // relies on the symbols being found in the order of the row.
            ASSERT_EQ(drawn.symbols.size(), names.size());
            for (std::size_t i = 0; i < names.size(); ++i) {
                SCOPED_TRACE(names[i]);
                const Ink symbol = inkIn(drawn.bitmap, drawn.symbols[i]);
                ASSERT_GT(symbol.pixels, 0);
                // The tolerance grows with the font: 1.32 points at size 11, 2.4 at size 20.
                EXPECT_NEAR(symbol.middle(), capital.middle(), 0.12 * size);
                EXPECT_GT(symbol.height(), 0.55 * capital.height());
                EXPECT_LT(symbol.height(), 1.5 * capital.height());
            }
        }
    }
}

TEST_F(SymbolTest, EveryRowNamesOneSymbolAndAGlyphTheFontHas) {
    const FontLibrary& library = FontLibrary::shared();
    PangoFontDescription* description = library.newSymbolDescription(24);
    PangoFont* font = pango_context_load_font(library.context(), description);
    pango_font_description_free(description);
    ASSERT_NE(font, nullptr);
    std::set<std::string_view> names;
    for (const SymbolRow& row : SymbolTable::rows()) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_TRUE(names.insert(row.name).second) << "a second row for the name";
        // Compares addresses: the lookup has to return this very row, not one that merely looks
        // the same.
        EXPECT_EQ(SymbolTable::find(row.name), &row);
        EXPECT_TRUE(pango_font_has_char(font, static_cast<gunichar>(row.codepoint)));
        // Needed beside the next check, where two failed lookups would both be 0 and count as
        // equal.
        EXPECT_NE(glyphOf(platform::Text::fromCodePoint(row.codepoint)), 0u);
        EXPECT_EQ(glyphOf(platform::Text::fromCodePoint(row.codepoint)), glyphOf(std::string(row.glyph)))
            << "the code point is the glyph the font's own name gives";
        // The outline is expected in a unit square, with a hundredth of slack for curves that
        // touch its edges.
        const Rect box = SymbolOutline::of(row.codepoint).boundingRect();
        EXPECT_GT(box.size.width, 0.2);
        EXPECT_GE(box.minX(), -0.01);
        EXPECT_GE(box.minY(), -0.01);
        EXPECT_LE(box.maxX(), 1.01);
        EXPECT_LE(box.maxY(), 1.01);
    }
    // The checks in the loop do not leave the test when they fail, so the font is still released.
    g_object_unref(font);
    EXPECT_EQ(SymbolTable::find("no.such.symbol"), nullptr);
}

TEST_F(SymbolTest, ANameWithoutARowDrawsNothingAndTheDumpKeepsEveryName) {
    // The frame covers the whole drawing, 80 by 80 pixels, so ink anywhere in it is counted.
    auto inked = [](const std::string& name) {
        Drawn drawn = draw(Image::system(name).font(Font::system(20)).foreground(Color::black()), {20, 20});
        return inkIn(drawn.bitmap, {{0, 0}, {20, 20}}).pixels;
    };
    EXPECT_GT(inked("trash"), 100);
    EXPECT_EQ(inked("no.such.symbol"), 0);
    ImageRenderer renderer(HStack({Image::system("trash"), Image::system("no.such.symbol")}));
    renderer.render({60, 20});
    const std::string dump = dumpTree(*renderer.graph().root());
    EXPECT_NE(dump.find("image \"trash\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("image \"no.such.symbol\""), std::string::npos) << dump;
}

// The font has one weight: a heavier text draws its symbols heavier too.
TEST_F(SymbolTest, AHeavierWeightDrawsAHeavierSymbol) {
    std::vector<int> pixels;
    for (FontWeight weight :
         {FontWeight::regular, FontWeight::medium, FontWeight::semibold, FontWeight::bold}) {
        Drawn drawn =
            draw(Image::system("xmark").font(Font::system(20, weight)).foreground(Color::black()), {20, 20});
        pixels.push_back(inkIn(drawn.bitmap, {{0, 0}, {20, 20}}).pixels);
    }
    // Each weight is compared with the one before it, so two weights drawn alike fail as well as a
    // lighter one.
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        EXPECT_GT(pixels[i], pixels[i - 1]) << "weight step " << i;
    }
}

// A symbol pointing forward points left right to left; others stay as they are.
TEST_F(SymbolTest, ForwardPointingSymbolsTurnRightToLeft) {
    auto inkSide = [](const std::string& name, LayoutDirection direction) {
        Environment environment;
        environment.layoutDirection = direction;
        Drawn drawn = draw(Image::system(name).font(Font::system(20)).foreground(Color::black()), {20, 20},
                           environment);
        // Which half holds more of the ink: a chevron's point holds less than its arms.
        const int left = inkIn(drawn.bitmap, {{0, 0}, {10, 20}}).pixels;
        // Begins where the left half ends, at pixel column 40, so no pixel is counted in both
        // halves.
        const int right = inkIn(drawn.bitmap, {{10, 0}, {10, 20}}).pixels;
        return left - right;
    };
    const int ltr = inkSide("chevron.forward", LayoutDirection::leftToRight);
    // Without a difference between the halves the next check would pass for a symbol that was not
    // turned, as 0 equals its own negative.
    EXPECT_NE(ltr, 0);
    // Turning swaps the halves, so the difference changes sign; a few pixels are allowed for
    // smoothed edges that fall differently.
    EXPECT_NEAR(inkSide("chevron.forward", LayoutDirection::rightToLeft), -ltr, 4);
    // Compared with the forward chevron drawn left to right, so this also expects both names to
    // give the same ink there.
    EXPECT_EQ(inkSide("chevron.right", LayoutDirection::rightToLeft), ltr);
}

} // namespace
} // namespace marlet::platform::ui
