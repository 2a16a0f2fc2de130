/*
 * Types key events into the app's own panels and checks when a word typed on the wrong layout is
 * rewritten in place, what double Shift converts there, and when either is refused. openPanel
 * hosts a text field, focuses it with a click and leaves the control in `field`; the key helpers
 * then type into it, and results are read back from the field's text, its selection and the log.
 * The switcher, the own-field state and the log outlive a single panel, so the loops that open
 * panels reselect the U.S. source and look only at log lines added since a mark.
 */
#include "layout/OwnFieldLayout.hpp"

#include "common/Log.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "tests/support/UiTest.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using platform::AXRange;
using platform::InputSources;
namespace Key = platform::KeyCode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One of the app's own non-activating panels with a text view in it, the switcher on with its
// models and the own-field monitors installed, on the U.S. source.
class OwnFieldLayoutTest : public testing::UiTestOn<testing::LayoutTest> {
protected:
    // Not owned: the panel's hosted content holds the control, and this points to the latest one
    // built. It is null until the factory in openPanel has run, so a test calls openPanel before
    // using it.
    ui::TextFieldControl* field = nullptr;
    std::shared_ptr<ui::HostingWindow> panel;
    LayoutSwitcher& switcher = LayoutSwitcher::shared();

    // The order matters: both sources are enabled before U.S. is selected, and the models
    // directory is set before the models are loaded. User text is switched on in the log because
    // the expected lines quote the typed words, as in [6 chars: ghbdtn].
    OwnFieldLayoutTest() {
        (void)platform::Defaults::standard().set(LayoutSwitcher::ENABLED_KEY, true);
        (void)platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
        enableOnly({InputSources::usID, InputSources::russianID});
        (void)sources.select(InputSources::usID);
        switcher.words().setModelsDir(std::filesystem::path(MARLET_SOURCE_DIR) / "layout" / "models");
        switcher.words().loadModelsIfNeeded();
        OwnFieldLayout::shared().installMonitors();
    }

    // Builds a panel and returns with the caret in its field. The defaults give the kind of field
    // whose words are corrected. Calling it again replaces both `panel` and `field`, which the
    // looping tests use to start each case with an empty text.
    void openPanel(bool nonactivating = true, bool secure = false) {
        panel = ui::HostingWindow::make(
            {.title = "Panel",
             .frame = {{100, 100}, {400, 200}},
             .panel = true,
             .nonactivating = nonactivating},
            ui::Hosted<ui::TextFieldControl>([this, secure] {
                // The raw pointer is taken before the return hands ownership over; from then on
                // the hosting side keeps the control alive.
                auto control = std::make_unique<ui::TextFieldControl>(
                    ui::TextFieldControl::Options{.multiline = true, .secure = secure});
                control->identifier = "field";
                field = control.get();
                return control;
            }).frame(380, 180));
        desktop.application().activate();
        panel->window().makeKeyAndOrderFront();
        // The queue is drained before the click, because the click finds the field by its
        // identifier and needs the content already built.
        clock.runUntilIdle();
        click(*panel, "field");
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->isFirstResponder());
    }
    // The slash in the prefix leaves out the switcher's general lines, which begin with "layout:
    // ".
    std::vector<std::string> ownLines() const { return logLinesStarting("layout/own-field: "); }
    void undo() { tapKey(Key::z, platform::EventFlags::command); }
    // A mouse-down of the app's that lands on none of its views.
    void clickNowhere() {
        platform::Event down;
        down.type = platform::EventType::leftMouseDown;
        // The panel spans x 100 to 500 and y 100 to 300, so this point is outside it.
        down.location = {5, 900};
        desktop.application().receive(down);
        clock.runUntilIdle();
    }
};

// The keys g h b d t n type п р и в е т on the Russian layout. The space ends the word and brings
// the decision, and three undo steps must lie behind the result: the space, the replacement, and
// the typed word.
TEST_F(OwnFieldLayoutTest, AWordTypedOnTheWrongLayoutIsReplacedInPlaceAsAnUndoStepOfItsOwn) {
    openPanel();
    typeKeys("ghbdtn ");
    EXPECT_EQ(field->text(), "привет ");
    // Positions count characters, not UTF-8 bytes: six Cyrillic letters and a space give 7, where
    // the bytes would number 13.
    EXPECT_EQ(field->editing().selection(), (AXRange{7, 0})) << "the space follows the replaced word";
    EXPECT_THAT(ownLines(),
                ElementsAre("layout/own-field: corrected [6 chars: ghbdtn] in an Marlet panel (in process)"));
    undo();
    EXPECT_EQ(field->text(), "привет") << "the space is typed after the replacement, apart from it";
    undo();
    EXPECT_EQ(field->text(), "ghbdtn") << "the replacement is one step: the typed word comes back whole";
    undo();
    EXPECT_EQ(field->text(), "");
}

// Each case interrupts ghbdtn after ghb. With Backspace the extra n is typed and removed, so ghb
// plus dtn is again the whole word and it is corrected. After the other interruptions the field
// shows the same ghbdtn, yet the space must not correct it.
TEST_F(OwnFieldLayoutTest, AWordIsDecidedAsFinallyTypedAndWhatComesBetweenItsLettersForgetsIt) {
    struct Case {
        std::string name;
        std::function<void()> between;
        std::string field;
    };
    for (const Case& c : std::vector<Case>{
             {"a Backspace", [this] { typeKeys("n"), tapKey(Key::deleteKey); }, "привет "},
             {"an arrow", [this] { tapKey(Key::leftArrow), tapKey(Key::rightArrow); }, "ghbdtn "},
             {"a click", [this] { clickNowhere(); }, "ghbdtn "},
             {"a Command chord", [this] { tapKey(Key::c, platform::EventFlags::command); }, "ghbdtn "},
         }) {
        SCOPED_TRACE(c.name);
        openPanel();
        typeKeys("ghb");
        // The log grows from case to case, so the count is taken anew each time and the check
        // below compares the difference: one more line for Backspace, none for the rest.
        const std::size_t before = logLinesStarting("layout/own-field: corrected").size();
        c.between();
        typeKeys("dtn ");
        EXPECT_EQ(field->text(), c.field);
        EXPECT_EQ(logLinesStarting("layout/own-field: corrected").size(),
                  before + (c.field == "привет " ? 1 : 0));
        (void)sources.select(InputSources::usID);
        // The next case types Latin letters again, so it must start from the U.S. source whatever
        // a correction left selected.
        clock.runUntilIdle();
    }
}

TEST_F(OwnFieldLayoutTest, ARunLongerThanTheBufferIsForgotten) {
    openPanel();
    // The run of q and the six letters of ghbdtn add up to exactly the limit, which is still kept.
    // One letter more empties the buffer instead of dropping its oldest letter.
    typeKeys(std::string(OwnFieldLayout::typedLimit - 6, 'q') + "ghbdtn");
    EXPECT_EQ(OwnFieldLayout::shared().typed().size(), OwnFieldLayout::typedLimit);
    typeKeys("q");
    EXPECT_EQ(OwnFieldLayout::shared().typed(), "") << "65 characters";
    // Collecting starts again in the middle of a word: ghbdtn is what was typed since, while the
    // word in the field reaches back to the first q. Comparing the two before writing keeps the
    // tail of a longer word from being replaced.
    typeKeys("ghbdtn ");
    EXPECT_EQ(field->text(), std::string(OwnFieldLayout::typedLimit - 6, 'q') + "ghbdtnqghbdtn ");
    EXPECT_THAT(ownLines(),
                ElementsAre("layout/own-field: the word before the caret is not the one typed - left as is"))
        << "what was kept after the forgotten run is not the word the field shows";
}

TEST_F(OwnFieldLayoutTest, AFieldThatChangedTheWordByItselfIsLeftAsItIs) {
    openPanel();
    typeKeys("ghbdtn");
    // This swaps the six typed characters for seven without a key event, so the keys still spell
    // ghbdtn while the field shows ghbdtnx. That mismatch alone stops a correction that would
    // otherwise be made.
    field->insertText("ghbdtnx", {0, 6});
    typeKeys(" ");
    EXPECT_EQ(field->text(), "ghbdtnx ");
    EXPECT_THAT(ownLines(),
                ElementsAre("layout/own-field: the word before the caret is not the one typed - left as is"));
}

TEST_F(OwnFieldLayoutTest, OnlyAnOwnNonActivatingPanelsEditableFieldIsWatchedAndTheForeignContextStays) {
    openPanel(false);
    typeKeys("ghbdtn ");
    EXPECT_EQ(field->text(), "ghbdtn ") << "an ordinary window";
    openPanel(true, true);
    typeKeys("ghbdtn ");
    EXPECT_EQ(field->text(), "ghbdtn ") << "a password field";
    // Both fields are passed over silently, unlike a field whose word does not match, which leaves
    // a line.
    EXPECT_THAT(ownLines(), IsEmpty());
    openPanel();
    // A marker in the switcher's own typing state. The correction that follows has to leave it
    // alone and record привет in the own-field context instead.
    switcher.typing().setPrevWord("foreign");
    const LayoutSwitcher::FieldContext before = switcher.contexts().captureFieldContext();
    typeKeys("ghbdtn ");
    ASSERT_EQ(field->text(), "привет ");
    EXPECT_EQ(switcher.contexts().captureFieldContext(), before)
        << "the foreign field's context is untouched";
    EXPECT_EQ(OwnFieldLayout::shared().context().prevWord, "привет");
}

TEST_F(OwnFieldLayoutTest, TheOffSwitchLeavesOwnFieldsUncorrectedAndTakesTheDoubleShift) {
    // The constructor has already installed the monitors, so the switch has to work on monitors
    // that are in place.
    setEnvironment("MARLET_OWN_FIELD_LAYOUT", "0");
    openPanel();
    typeKeys("ghbdtn ");
    EXPECT_EQ(field->text(), "ghbdtn ");
    // Even when switched off, own fields take the gesture: it leaves one own-field line and does
    // not fall through to the conversion meant for other applications.
    switcher.manual().handleDoubleShift();
    EXPECT_EQ(field->text(), "ghbdtn ");
    EXPECT_THAT(ownLines(),
                ElementsAre("layout/own-field: double Shift in an Marlet panel - own-field layout is off"));
    EXPECT_THAT(logLinesStarting("layout: double Shift"), IsEmpty()) << "converted nowhere else";
    EXPECT_THAT(logLinesStarting("layout: manual conversion"), IsEmpty());
}

TEST_F(OwnFieldLayoutTest, DoubleShiftConvertsTheSelectionOrTheWordBeforeTheCaret) {
    struct Case {
        std::string text;
        AXRange selection;
        std::string converted;
        AXRange after;
        std::string line; // the own field's line, or the start of the manual conversion's
    };
    // A selection is converted whole: {3, 11} covers both words and stays selected. With only a
    // caret, the word before it is taken together with the blanks after it: in "ok ghbdtn  " the
    // caret at 11 gives the 8 characters "ghbdtn  ", and the blanks survive. The search stops at a
    // line break, so "ok\n  " with the caret at 5 finds nothing. In "12 34" the word 34 is found,
    // but it has no other reading, which is logged differently from finding nothing.
    for (const Case& c : std::vector<Case>{
             {"ok руддщ цщкдв",
              {3, 11},
              "ok hello world",
              {3, 11},
              "layout: manual conversion [11 chars, 2 words: руддщ цщкдв] -> [11 chars, 2 words: hello "
              "world] ("},
             {"ok ghbdtn  ",
              {11, 0},
              "ok привет  ",
              {11, 0},
              "layout: manual conversion [8 chars: ghbdtn  ] -> [8 chars: привет  ] ("},
             {"ghbdtn\t",
              {7, 0},
              "привет\t",
              {7, 0},
              "layout: manual conversion [7 chars: ghbdtn\\t] -> [7 chars: привет\\t] ("},
             {"ok\n  ",
              {5, 0},
              "ok\n  ",
              {5, 0},
              "layout/own-field: double Shift in an Marlet panel - nothing to convert"},
             {"12 34", {5, 0}, "12 34", {5, 0}, "layout/own-field: double Shift - no change [2 chars: 34]"},
         }) {
        SCOPED_TRACE(c.text);
        openPanel();
        field->setText(c.text);
        field->select(c.selection);
        // Lines of earlier cases are still in the log; the search below starts at this index so
        // that none of them can satisfy the current case.
        const std::size_t before = logLines().size();
        switcher.manual().handleDoubleShift();
        EXPECT_EQ(field->text(), c.converted);
        EXPECT_EQ(field->editing().selection(), c.after);
        const std::vector<std::string> lines = logLines();
        ASSERT_GT(lines.size(), before);
        // Only the beginning is compared, since a conversion line goes on after the opening
        // bracket.
        const auto found = std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(),
                                        [&](const std::string& line) { return line.starts_with(c.line); });
        EXPECT_NE(found, lines.end()) << c.line;
        (void)sources.select(InputSources::usID);
        clock.runUntilIdle();
    }
    EXPECT_THAT(logLinesStarting("layout: double Shift"), IsEmpty()) << "nothing took the foreign route";
}

TEST_F(OwnFieldLayoutTest, DoubleShiftOverACompositionConvertsNothing) {
    openPanel();
    field->setText("ghbdtn");
    field->select({6, 0});
    // The marked k stands after the word as unfinished input. The gesture must neither convert
    // ghbdtn nor commit or drop the k, so the text stays ghbdtnk.
    field->setMarkedText("k");
    switcher.manual().handleDoubleShift();
    EXPECT_EQ(field->text(), "ghbdtnk");
    EXPECT_THAT(ownLines(),
                ElementsAre("layout/own-field: double Shift in an Marlet panel - nothing to convert"));
    // False tells the caller that the gesture was not taken here.
    EXPECT_FALSE(OwnFieldLayout::shared().handleDoubleShift(switcher, false, field))
        << "without an own panel in front the frontmost application's field is converted";
}

// The replacement writes only where the field still holds what was read, as the caret left it.
TEST_F(OwnFieldLayoutTest, AReplacementIsRefusedUnlessTheFieldStillHoldsTheTextWhereItWas) {
    // `range` is where "ghb" was read, and `selection` is where the field's selection stands when
    // the replacement arrives. `select` asks for the new text to be left selected.
    struct Case {
        std::string name;
        std::string text;
        AXRange selection;
        AXRange range;
        bool select;
        std::function<void(ui::TextFieldControl&)> prepare;
        bool written;
        std::string after;
        AXRange selectionAfter;
    };
    const auto none = [](ui::TextFieldControl&) {};
    // Ranges are {location, length}, so {2, 3} is "ghb" in "a ghb c" and ends at 5. A caret at 5
    // or later is accepted and keeps its place, since both words have three letters. A selection
    // equal to the range is accepted too, and without `select` it collapses to {5, 0}. A caret at
    // 4 or the selection {1, 4} is refused, and so is "a gh", whose length of 4 ends before the
    // range does. A refusal changes neither text nor selection.
    for (const Case& c : std::vector<Case>{
             {"a caret after the word", "a ghb c", {7, 0}, {2, 3}, false, none, true, "a при c", {7, 0}},
             {"a caret at the word's end", "a ghb c", {5, 0}, {2, 3}, false, none, true, "a при c", {5, 0}},
             {"the selection is the word", "a ghb c", {2, 3}, {2, 3}, true, none, true, "a при c", {2, 3}},
             {"the selection unselected after",
              "a ghb c",
              {2, 3},
              {2, 3},
              false,
              none,
              true,
              "a при c",
              {5, 0}},
             {"a caret inside the word", "a ghb c", {4, 0}, {2, 3}, false, none, false, "a ghb c", {4, 0}},
             {"another selection", "a ghb c", {1, 4}, {2, 3}, false, none, false, "a ghb c", {1, 4}},
             {"other text in the range", "a ghx c", {7, 0}, {2, 3}, false, none, false, "a ghx c", {7, 0}},
             {"a range past the end", "a gh", {4, 0}, {2, 3}, false, none, false, "a gh", {4, 0}},
             {"a composition",
              "a ghb ",
              {6, 0},
              {2, 3},
              false,
              [](ui::TextFieldControl& f) { f.setMarkedText("k"); },
              false,
              "a ghb k",
              {7, 0}},
             {"a field that is not editable",
              "a ghb c",
              {7, 0},
              {2, 3},
              false,
              [](ui::TextFieldControl& f) { f.setEditable(false); },
              false,
              "a ghb c",
              {7, 0}},
         }) {
        SCOPED_TRACE(c.name);
        ui::TextFieldControl view(ui::TextFieldControl::Options{.multiline = true}, c.text);
        view.select(c.selection);
        // Runs after the selection is set, because the composition goes in at the caret: k at 6 in
        // "a ghb " gives "a ghb k" with the caret at 7.
        c.prepare(view);
        EXPECT_EQ(OwnFieldLayout::replace(view, c.range, "ghb", "при", c.select), c.written);
        EXPECT_EQ(view.text(), c.after);
        EXPECT_EQ(view.editing().selection(), c.selectionAfter);
    }
}

} // namespace
} // namespace marlet
