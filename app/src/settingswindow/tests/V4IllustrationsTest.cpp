/*
 * Tests two small drawings of the settings pages: the before-and-after row, whose bracketed sample
 * text becomes highlighted runs, and the app icon, which falls back to initials. The row is
 * checked as data, run by run, without drawing it. The icon is checked through a dumped tree for
 * its text and size, and through rendered bitmaps for whether a file's picture really covers the
 * initials.
 */
#include "platform/ui/Dump.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "settingswindow/illustrations/V4AppIcon.hpp"
#include "settingswindow/illustrations/V4BeforeAfter.hpp"
#include "settingswindow/tests/SettingsWindowTest.hpp"
#include "tests/support/TestFiles.hpp"

#include <cstdint>
#include <filesystem>
#include <gmock/gmock.h>
#include <utility>

namespace marlet {
namespace {

namespace ui = platform::ui;
using ::testing::HasSubstr;

// A run as the row shows it: its text, whether it is highlighted and its kerning.
struct Shown {
    std::string text;
    bool marked = false;
    std::optional<double> kerning;
    bool operator==(const Shown&) const = default;
};

class V4IllustrationsTest : public testing::SettingsWindowTest {
protected:
    // Parses `sample` into the row's runs and reduces each to a `Shown`, so a case can be compared
    // as one list. The colour tells whether a run is highlighted; the font must be set exactly
    // when it is, and the accent and background are checked here for each case.
    std::vector<Shown> marked(std::string_view sample) {
        const V4BeforeAfter row =
            V4BeforeAfter::markedText(V4Text("After"), InterfaceText::verbatim(std::string(sample)), light);
        EXPECT_FALSE(row.first);
        std::vector<Shown> shown;
        for (const ui::TextRun& run : row.text.runs()) {
            EXPECT_EQ(run.color.has_value(), run.font.has_value()) << "a highlight is bold in the accent";
            shown.push_back({run.text, run.color.has_value(), run.kerning});
            if (run.color) {
                EXPECT_EQ(run.color, light.acc());
                EXPECT_EQ(run.background, light.sel());
            }
        }
        return shown;
    }
    // Lays the view out in a graph without a window, offering a square of `side`, which is enough
    // to read its frame and texts.
    static std::string dump(ui::View view, double side) {
        ui::ViewGraph graph(std::move(view));
        graph.layout({side, side});
        return ui::dumpTree(*graph.root());
    }
};

TEST_F(V4IllustrationsTest, MarkedTextHighlightsTheBracketedPartsKernedThroughoutAndApartFromTheTextBefore) {
    const std::optional<double> kern = V4BeforeAfter::kerning;
    struct Case {
        std::string sample;
        std::vector<Shown> runs;
    };
    // The character before a highlight takes the kerning, so "to[morrow]" splits into a plain "t",
    // a kerned "o" and the highlight; at the very start a zero-width space stands in for it.
    // Touching parts such as "[morrow][,]" stay separate runs with nothing between them. Empty
    // brackets vanish but still kern the "a" before them, and a bracket that is never closed stays
    // in the text as written.
    const Case cases[] = {
        {"[Let’s] talk", {{"\u200B", false, kern}, {"Let’s", true, kern}, {" talk", false, {}}}},
        {"ab[cd", {{"ab[cd", false, {}}}},
        {"a[]b", {{"a", false, kern}, {"b", false, {}}}},
        {"to[morrow][,] ok",
         {{"t", false, {}},
          {"o", false, kern},
          {"morrow", true, kern},
          {",", true, kern},
          {" ok", false, {}}}},
        {"talk [tomorrow,] if",
         {{"talk", false, {}}, {" ", false, kern}, {"tomorrow,", true, kern}, {" if", false, {}}}},
        {"plain", {{"plain", false, {}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(marked(c.sample), c.runs) << c.sample;
    }
    // The zero-width space at the start carries the highlight's background alone.
    const V4BeforeAfter row =
        V4BeforeAfter::markedText(V4Text("After"), InterfaceText::verbatim("[x]"), light);
    EXPECT_EQ(row.text.runs().front().background, light.sel());
}

TEST_F(V4IllustrationsTest, AnAppWithoutIconShowsTheFirstTwoWholeCharactersOfItsName) {
    struct Case {
        std::string name;
        std::string initials;
    };
    // Whole characters are counted, not bytes or code points: the emoji is three code points
    // joined into one character, so its initials are the emoji and the space after it. A name
    // shorter than two characters gives what it has.
    const Case cases[] = {
        {"Xcode", "Xc"}, {"a", "a"}, {"👩‍💻 Terminal", "👩‍💻 "}, {"Éé", "Éé"}, {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(V4AppIcon::initials(c.name), c.initials) << c.name;
    }
    const std::string drawn = dump(V4AppIcon{"figma", std::nullopt}, 22);
    EXPECT_THAT(drawn, HasSubstr("\"fi\"")) << "not upper-cased";
    EXPECT_THAT(drawn, HasSubstr("#6B7280"));
    EXPECT_THAT(drawn, ::testing::StartsWith("V4AppIcon (0, 0, 22, 22)")) << "a fixed square";
}

// A bundle's folder, a file that is no picture or one that is gone shows the initials as no icon
// does; a picture that can be read covers them.
TEST_F(V4IllustrationsTest, WhateverCannotBeReadAsAnImageShowsTheInitials) {
    // The name, window size and scale are the same for each icon, so two bitmaps are equal exactly
    // when the same thing was drawn.
    auto drawn = [&](std::optional<std::string> icon) {
        return show(V4AppIcon{"Code", std::move(icon)}, {{100, 100}, {60, 60}})->render(2);
    };
    const ui::Bitmap initials = drawn(std::nullopt);
    const std::filesystem::path bundle = home() / "Applications" / "Code.app";
    std::filesystem::create_directories(bundle / "Contents");
    const std::filesystem::path text = home() / "icon.png";
    testing::writeFile(text, "not a picture");
    // Three ways to fail: a path that is a folder, a file whose name says PNG but whose content
    // does not, and a path with nothing there.
    for (const std::filesystem::path& icon : {bundle, text, home() / "gone.png"}) {
        EXPECT_TRUE(drawn(icon.string()) == initials) << icon;
    }
    std::vector<std::uint8_t> bgra;
    for (int i = 0; i < 8 * 8; ++i) {
        // Blue, green, red, alpha: an opaque red pixel, 64 times over, which makes 256 bytes. At
        // full alpha the premultiplied values equal the plain ones.
        bgra.insert(bgra.end(), {0, 0, 255, 255});
    }
    const auto red = ui::Bitmap::fromPremultipliedBgra(8, 8, bgra);
    const std::filesystem::path picture = home() / "red.png";
    // Without a written picture the last check would fail for a reason that has nothing to do with
    // the icon, so the test stops here.
    ASSERT_TRUE(red && red->writePng(picture.string()));
    EXPECT_FALSE(drawn(picture.string()) == initials);
}

} // namespace
} // namespace marlet
