/*
 * Drives text selection in a shown window with simulated mouse and key events, and reads the
 * result from the window's pointer, its dump, its pixels and the pasteboard. The fixture turns a
 * byte offset in a text into a caret position, and that into a screen point to press. Events are
 * followed by a run of the clock until idle before the results are read.
 */
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/TextSelection.hpp"
#include "tests/support/UiTest.hpp"

#include <gmock/gmock.h>

namespace marlet::platform::ui {
namespace {

class TextSelectionTest : public testing::UiTest {
protected:
    // A point inside `text`'s line, `x` points from its leading edge.
    Point at(HostingWindow& host, std::string_view text, double x) {
        const Rect f = node(host, text).frame();
        return host.screenPoint({f.minX() + x, f.minY() + f.size.height / 2});
    }
    void drag(Point from, Point to) {
        desktop.inputEvents().mouseDown(from);
        desktop.inputEvents().dragMouse(to);
        desktop.inputEvents().mouseUp(to);
        clock.runUntilIdle();
    }
    // Puts a known string on the pasteboard first, so a command that copies nothing gives back
    // "before" and can be told from one that copied.
    std::optional<std::string> copy() {
        desktop.pasteboard().clearContents();
        desktop.pasteboard().setString("before");
        desktop.inputEvents().tapKey(KeyCode::c, EventFlags::command);
        clock.runUntilIdle();
        return desktop.pasteboard().string();
    }
    double widthOf(HostingWindow& host, std::string_view text) { return node(host, text).frame().size.width; }
    // Where the caret before byte `offset` of `text` stands, as the text is set in the window.
    static double caretX(const std::string& text, std::size_t offset) {
        // Lays the text out apart from the window, in the default style and with no width limit,
        // so the result holds for a text shown on one line in that style.
        return TextLayout({StyledRun{text}}, TextStyle{}, std::nullopt).caretRect(offset).origin.x;
    }
};

TEST_F(TextSelectionTest, ADragSelectsWhatItCrossesAndCommandCCopiesIt) {
    auto host =
        show(VStack({Text::verbatim("alpha beta gamma").textSelection(), Text::verbatim("plain words")}));
    const std::string shown = "alpha beta gamma";
    // Guards the positions below: if the window set the text in another width, carets measured
    // apart from it would point at the wrong letters.
    ASSERT_EQ(caretX(shown, shown.size()), widthOf(*host, shown));
    // Byte 10 is the end of "beta". Half a point past its caret is still nearest to it, so the
    // space stays out of the selection.
    drag(at(*host, shown, 0.5), at(*host, shown, caretX(shown, 10) + 0.5));
    EXPECT_EQ(host->pointer().selectedText(), "alpha beta");
    EXPECT_THAT(host->dump(), ::testing::HasSubstr("selected=\"alpha beta\""));
    EXPECT_EQ(copy(), "alpha beta");

    // Runs from the end of the text, byte 16, back to byte 11, where "gamma" starts.
    drag(at(*host, shown, caretX(shown, 16) - 0.5), at(*host, shown, caretX(shown, 11) - 0.5));
    EXPECT_EQ(host->pointer().selectedText(), "gamma") << "a drag backwards selects as well";

    click(*host, "plain words");
    EXPECT_EQ(host->pointer().selectedText(), "") << "a press elsewhere lets it go";
    drag(at(*host, "plain words", 1), at(*host, "plain words", widthOf(*host, "plain words") - 1));
    EXPECT_EQ(host->pointer().selectedText(), "") << "a text that is not selectable";
    EXPECT_EQ(copy(), "before") << "nothing selected: the pasteboard keeps what it held";
}

// The selection is marked in a third of the accent colour behind the text.
TEST_F(TextSelectionTest, TheSelectionIsDrawnBehindTheSelectedText) {
    auto host = show(Text::verbatim("alpha beta gamma").textSelection(), {{100, 100}, {200, 40}});
    const std::string shown = "alpha beta gamma";
    const Rect f = node(*host, shown).frame();
    // The middle of the space after "alpha", where no glyph is drawn.
    const int x = static_cast<int>((caretX(shown, 5) + caretX(shown, 6)) / 2 + f.minX());
    const int y = static_cast<int>(f.minY() + f.size.height / 2);
    // Taken before the drag, as the unmarked colour that the marked one is mixed from.
    const Rgba before = host->render(1).pixel(x, y);
    drag(at(*host, shown, 0.5), at(*host, shown, caretX(shown, 10) + 0.5));
    const Rgba marked = host->render(1).pixel(x, y);
    const Rgba accent = Environment{}.accentColor;
    // Three tenths of the accent over seven tenths of what was there: a channel of 1 under an
    // accent of 0 becomes 0.7.
    EXPECT_NEAR(marked.r, before.r * 0.7 + accent.r * 0.3, 0.01);
    EXPECT_NEAR(marked.g, before.g * 0.7 + accent.g * 0.3, 0.01);
    const int after = static_cast<int>((caretX(shown, 10) + caretX(shown, 11)) / 2 + f.minX());
    EXPECT_EQ(host->render(1).pixel(after, y), before) << "the space after the selection is not marked";
}

TEST_F(TextSelectionTest, ADoubleClickTakesTheWordATripleClickTheWholeText) {
    auto host = show(VStack({Text::verbatim("Привет, мир вокруг").textSelection(),
                             Text::verbatim("second one").textSelection()}));
    const std::string shown = "Привет, мир вокруг";
    // Offsets are bytes and a Cyrillic letter takes two, so adding 2 to the start of the word
    // gives its second letter; one point more lands inside that letter.
    desktop.inputEvents().click(at(*host, shown, caretX(shown, shown.find("мир") + 2) + 1), MouseButton::left, 2);
    clock.runUntilIdle();
    EXPECT_EQ(host->pointer().selectedText(), "мир");
    desktop.inputEvents().click(at(*host, "Привет, мир вокруг", 2), MouseButton::left, 3);
    clock.runUntilIdle();
    EXPECT_EQ(host->pointer().selectedText(), "Привет, мир вокруг");

    click(*host, "second one", 2);
    EXPECT_EQ(host->pointer().selectedText(), "second") << "one text holds the selection at a time";
    EXPECT_THAT(host->dump(), ::testing::Not(::testing::HasSubstr("selected=\"Привет")));
}

TEST_F(TextSelectionTest, AWordOfTheTextIsTheRunOfLettersAroundTheOffset) {
    const std::string text = "one, two";
    EXPECT_EQ(TextSelection::wordAround(text, 0).of(text), "one");
    EXPECT_EQ(TextSelection::wordAround(text, 2).of(text), "one");
    // Offset 3 stands between "one" and the comma and takes what follows it. At the end of the
    // text nothing follows, so the last word is taken.
    EXPECT_EQ(TextSelection::wordAround(text, 3).of(text), ",");
    EXPECT_EQ(TextSelection::wordAround(text, 5).of(text), "two");
    EXPECT_EQ(TextSelection::wordAround(text, text.size()).of(text), "two");
}

TEST_F(TextSelectionTest, AClickOnALinkOfASelectableTextStillOpensIt) {
    auto host = show(Text::verbatim({TextRun{"see "}, TextRun{"site", {}, {}, {}, {}, "https://example.com"}})
                         .textSelection());
    const double w = widthOf(*host, "see site");
    // Both ends lie in the right half of the text, towards the link, so the release over it must
    // not count as a click.
    drag(at(*host, "see site", w - 2), at(*host, "see site", w / 2 + 4));
    EXPECT_TRUE(desktop.workspace().openedURLs().empty()) << "a drag over a link selects it";
    desktop.inputEvents().click(at(*host, "see site", w - 4));
    clock.runUntilIdle();
    EXPECT_EQ(desktop.workspace().openedURLs(), std::vector<std::string>{"https://example.com"});
}

} // namespace
} // namespace marlet::platform::ui
