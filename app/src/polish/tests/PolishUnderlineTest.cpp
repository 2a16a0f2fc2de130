// The underline of applied corrections over the stand-in editor's field: which words get a mark, how
// marks follow their text, when they are drawn, and the undo through the range write alone.
#include "accessibility/AXText.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Node.hpp"
#include "polish/PolishTerms.hpp"
#include "polish/PolishUnderline.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::AXRange;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// One pair of texts and the marks expected for it, in text order. An empty list means that the
// texts may differ, but in nothing worth a mark.
struct ChangeCase {
    const char* label;
    std::string before;
    std::string after;
    std::vector<std::pair<std::string, std::string>> marked; // corrected text, the person's text
};

// Turns the ranges from changes() back into text so that a failing case can be read. The first
// range of a change is cut from the corrected text and the second from the person's; mixing them
// up would cut at the wrong offsets as soon as the lengths differ.
std::vector<std::pair<std::string, std::string>> markedTexts(const std::string& before, const std::string& after) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& c : PolishUnderline::changes(before, after)) {
        // A range that does not fit its text becomes "?", which fails the comparison and does not
        // stop the test.
        auto part = [](const std::string& text, const AXRange& r) {
            return platform::Text::substring(text, {static_cast<std::size_t>(r.location), static_cast<std::size_t>(r.length)})
                .value_or("?");
        };
        texts.emplace_back(part(after, c.after), part(before, c.before));
    }
    return texts;
}

// A mark needs corrected text to stand under, so a deleted word is charged to a neighbour: "один
// лишний два" becoming "один два" marks "два" and remembers "лишний два". With an empty correction
// there is no neighbour and no mark. Changes within one run without a space fold into one mark, so
// "ab,cd" gives one and "ab, cd" gives two.
TEST(PolishUnderlineChangesTest, MarksWholeChangedWordsAndLeavesPunctuationCaseAndYo) {
    const std::vector<ChangeCase> cases{
        {"commas, capitals and ё alone", "привет как дела еще раз", "Привет, как дела, ещё раз", {}},
        {"one letter inside a word", "я шол домой", "я шёл домой", {{"шёл", "шол"}}},
        {"two words one space apart", "превед медвед", "привет медведь", {{"привет", "превед"}, {"медведь", "медвед"}}},
        {"two changes in one hyphenated word", "кто-та там-то", "кто-то там-то", {{"кто-то", "кто-та"}}},
        {"two changes in one word", "карова", "корову", {{"корову", "карова"}}},
        {"a deleted word marks the word after it", "один лишний два", "один два", {{"два", "лишний два"}}},
        {"a word deleted at the end marks the one before", "один два лишний", "один два", {{"два", "два лишний"}}},
        {"also over a mark before it", "один два, лишний", "один два,", {{"два,", "два, лишний"}}},
        {"the person's text empty", "", "новое", {{"новое", ""}}},
        {"the correction empty", "старое", "", {}},
        {"equal texts", "как есть", "как есть", {}},
        {"decomposed and precomposed letters are equal", "й", "\u0438\u0306", {}},
        {"glued changes three characters apart fold", "ab,cd", "xb,yd", {{"xb,yd", "ab,cd"}}},
        {"a space between keeps them apart", "ab, cd", "xb, yd", {{"xb", "ab"}, {"yd", "cd"}}},
        {"on a tie the person's letter goes first", "ab ab", "ba ab", {{"ba", "ab"}}},
        {"an inserted word marks the word after it", "один два", "один новый два", {{"новый два", "два"}}},
        {"a word added at the end marks the one before", "один два", "один два три", {{"два три", "два"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(markedTexts(c.before, c.after), c.marked) << c.label;
    }
}

// Eight sentences with three changed words each must give 24 marks. changes() itself has no limit
// of twelve; that limit shows only once the marks are put under a field by show(). The added
// colon, full stop and capital, and the ё of "ещё", give no marks even among so many real changes.
TEST(PolishUnderlineChangesTest, ALongParagraphMarksEachOfItsManyChanges) {
    std::string before;
    std::string after;
    std::vector<std::pair<std::string, std::string>> marked;
    for (int sentence = 0; sentence < 8; ++sentence) {
        before += "я шол домой и сказал превед медвед и еще раз ";
        after += "Я шёл домой и сказал: привет, медведь, и ещё раз. ";
        marked.insert(marked.end(), {{"шёл", "шол"}, {"привет,", "превед"}, {"медведь,", "медвед"}});
    }
    EXPECT_EQ(markedTexts(before, after), marked);
}

// The emoji is one character but two units, so the first word starts at 3 (2 + 1 for the space)
// and the last at 9. The field's accessibility ranges are compared with these numbers directly, so
// counting characters would put each mark one place too far left.
TEST(PolishUnderlineChangesTest, RangesAreUtf16UnitsOfBothTexts) {
    const auto found = PolishUnderline::changes("😀 шол и ещо", "😀 шёл и ещё");
    EXPECT_THAT(found, ElementsAre(PolishUnderline::Change{{3, 3}, {3, 3}}, PolishUnderline::Change{{9, 3}, {9, 3}}));
    EXPECT_THAT(PolishUnderline::changes("", "😀x"), ElementsAre(PolishUnderline::Change{{0, 3}, {0, 0}}));
}

// The position names the character at it, not a gap between two: in "я шол домой" position 4 is
// the last letter of "шол", while 5 is the space and gives no word although "шол" ends there.
// Positions outside the text are moved to its nearest end, so 99 gives "домой" and -3 gives "я".
// Hyphens and apostrophes inside a word belong to it; an emoji ends it.
TEST(PolishUnderlineChangesTest, WordAroundAPosition) {
    const struct {
        std::string text;
        std::int64_t at;
        std::optional<std::string> word;
    } cases[]{
        {"я шол домой", 2, "шол"},   {"я шол домой", 4, "шол"},           {"я шол домой", 5, std::nullopt},
        {"я шол домой", 99, "домой"}, {"я шол домой", -3, "я"},            {"", 0, std::nullopt},
        {"из-за того", 1, "из-за"},   {"it's ok", 3, "it's"},              {"😀ab", 0, std::nullopt},
        {"ab😀cd", 1, "ab"},          {"ab😀cd", 4, "cd"},                  {"год 2024,", 6, "2024"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PolishUnderline::wordAround(c.text, c.at), c.word) << c.text << " at " << c.at;
    }
}

// Tests of the underline in a launched editor. The marks are not held by the fixture but behind
// PolishUnderline's static calls, so the tests act on the field through modify() and read the
// outcome from there.
class PolishUnderlineTest : public marlet::testing::AppTest {
protected:
    void SetUp() override {
        editor = launchEditor("com.example.editor", "Editor");
        element = editor.field->element();
    }
    void TearDown() override {
        // Marks and their timer outlive the fixture's members, so they go first, while the
        // application is still up; otherwise the next test would begin with them.
        PolishUnderline::clear();
        AppTest::TearDown();
    }
    // The field holds `after`, as a correction that just landed there leaves it, and it is underlined.
    void corrected(const std::string& before, const std::string& after, const std::string& prefix = "") {
        // The text has to be in the field before show(), because panels are placed from the bounds
        // of the text and tests read them without waiting for a refresh.
        setField(prefix + after);
        // The offset is in UTF-16 units: the prefix "раз " counts 4, although it takes 7 bytes.
        PolishUnderline::show(element, static_cast<std::int64_t>(platform::Text::utf16Length(prefix)), before, after);
    }
    void setField(const std::string& value) {
        modify(editor, [&](platform::TextField& f) { f.setValue(value); });
    }
    std::string fieldValue() { return editor.field->value(); }
    std::vector<std::string> markTexts() {
        std::vector<std::string> texts;
        for (const auto& m : PolishUnderline::marks()) {
            texts.push_back(m.text);
        }
        return texts;
    }
    // Advances by exactly one refresh, the step in which marks are compared with the field again.
    // Without it a change made by setField() is not yet noticed by the timer.
    void tick() { clock.advance(PolishUnderline::refreshInterval); }

    Editor editor;
    platform::AXElement element;
};

TEST_F(PolishUnderlineTest, FifteenChangedWordsGiveTwelveMarksWithPanelsUnderTheirText) {
    std::string before;
    std::string after;
    for (int i = 0; i < 15; ++i) {
        before += std::string(i ? " " : "") + "ишо" + std::to_string(i);
        after += std::string(i ? " " : "") + "ещё" + std::to_string(i);
    }
    // The prefix moves the correction to 4, so the expected ranges show that marks are kept in
    // field offsets and not in offsets of the corrected text.
    corrected(before, after, "раз ");
    const auto marks = PolishUnderline::marks();
    // Only the first twelve of the fifteen changes are kept, "ещё0" to "ещё11".
    ASSERT_EQ(marks.size(), 12u);
    EXPECT_EQ(marks.front().range, (AXRange{4, 4}));
    EXPECT_EQ(marks.front().was, "ишо0");
    EXPECT_EQ(marks.back().text, "ещё11");
    // Marks of one correction share their time of birth, so they fade together and undoFreshest()
    // has to choose among them by position.
    EXPECT_TRUE(std::ranges::all_of(marks, [&](const auto& m) { return m.born == marks.front().born; }));
    for (std::size_t i = 1; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i].id, marks[i - 1].id + 1);
    }

    const auto panels = PolishUnderline::shownPanels();
    ASSERT_EQ(panels.size(), 12u);
    // Text bounds count down from the top of the first screen, window frames count up from the
    // bottom, so the height of the first screen turns one into the other.
    const double firstTop = desktop.screens().screens().front().frame.maxY();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const auto bounds = AXText::boundsForRange(element, marks[i].range.location, marks[i].range.length);
        ASSERT_TRUE(bounds.has_value());
        EXPECT_EQ(panels[i].markID, marks[i].id);
        // The panel covers the text and 5 points below it. With a screen top of 1000 and text from
        // 300 to 320, the frame starts at 1000 - 320 - 5 = 675 and is 25 high, ending at 700, the
        // top of the text.
        EXPECT_EQ(panels[i].frame, (platform::Rect{{bounds->minX(), firstTop - bounds->maxY() - 5},
                                                   {bounds->size.width, bounds->size.height + 5}}));
    }
}

TEST_F(PolishUnderlineTest, APanelTakesTheClickWithoutTheKeyboardAndThickensUnderThePointer) {
    corrected("я шол домой", "я шёл домой");
    const platform::Rect frame = PolishUnderline::shownPanels().front().frame;
    std::shared_ptr<platform::ui::HostingWindow> host;
    for (const auto& h : platform::ui::Hosting::current().hosts()) {
        // The panel has no handle of its own here, so it is found among all hosted windows by
        // being visible and having exactly the frame that shownPanels() reports.
        if (h->window().isVisible() && h->window().frame() == frame) {
            host = h;
        }
    }
    ASSERT_NE(host, nullptr);
    const platform::Window& window = host->window();
    EXPECT_FALSE(window.ignoresMouseEvents());
    // A click must reach the panel, but the editor has to stay the active application, or the undo
    // would act on a field that has lost the focus.
    EXPECT_TRUE(window.isNonactivatingPanel());
    EXPECT_TRUE(window.becomesKeyOnlyIfNeeded());
    EXPECT_EQ(window.level(), 25);
    EXPECT_EQ(window.collectionBehavior(), 273u);
    auto barHeight = [&] {
        // The height is set by layout, so a pending one is finished before reading; otherwise the
        // height from before the pointer moved could come back.
        host->layoutIfNeeded();
        return host->find("polish-underline-bar")->frame().size.height;
    };
    EXPECT_EQ(barHeight(), 2);
    // Two points in from the lower left corner lies in the strip below the text. The pointer
    // counts from the top of the screen, hence the flip.
    desktop.inputEvents().moveMouse(desktop.screens().flipped({frame.minX() + 2, frame.minY() + 2}));
    clock.runUntilIdle();
    EXPECT_EQ(barHeight(), 3);
    EXPECT_EQ(platform::ui::Hosting::current().cursor(), platform::ui::Cursor::pointingHand);
    desktop.inputEvents().moveMouse(desktop.screens().flipped({frame.minX() - 40, frame.minY() - 40}));
    clock.runUntilIdle();
    EXPECT_EQ(barHeight(), 2);
}

// The steps build on each other, as every refresh stores the place where the text was found. Sixty
// letters typed in front move the mark from 2 to 62, and a shift of exactly 64, from 2 to 66, is
// still followed. The last step puts the text at 132, which is 66 away from 66, and the mark is
// dropped although its text is still in the field.
TEST_F(PolishUnderlineTest, AMarkFollowsItsTextWithinSixtyFourUnits) {
    corrected("я шол домой", "я шёл домой");
    ASSERT_EQ(PolishUnderline::marks().size(), 1u);
    const struct {
        const char* label;
        std::string value;
        std::optional<AXRange> range;
    } steps[]{
        {"unchanged", "я шёл домой", AXRange{2, 3}},
        {"text typed before it", std::string(60, 'x') + "я шёл домой", AXRange{62, 3}},
        {"moved back", "я шёл домой", AXRange{2, 3}},
        {"moved 64 units on", std::string(64, 'x') + "я шёл домой", AXRange{66, 3}},
        {"moved farther", std::string(64 + 66, 'x') + "я шёл домой", std::nullopt},
    };
    for (const auto& step : steps) {
        setField(step.value);
        tick();
        const auto marks = PolishUnderline::marks();
        if (step.range) {
            ASSERT_EQ(marks.size(), 1u) << step.label;
            EXPECT_EQ(marks.front().range, *step.range) << step.label;
        } else {
            EXPECT_THAT(marks, IsEmpty()) << step.label;
        }
    }
    EXPECT_FALSE(PolishUnderline::isRefreshing()) << "the last mark gone, the timer stops";
    EXPECT_FALSE(PolishUnderline::element().has_value());

    corrected("я шол домой", "я шёл домой");
    // The text at the mark is now another word and "шёл" is nowhere near, so there is nothing left
    // to follow.
    setField("я шэл домой");
    tick();
    EXPECT_THAT(markTexts(), IsEmpty()) << "an edited mark is gone";
}

TEST_F(PolishUnderlineTest, AMarkIsDrawnForTwentySecondsAndCanBeUndoneAfter) {
    corrected("я шол домой", "я шёл домой");
    clock.advance(19.9);
    EXPECT_EQ(PolishUnderline::shownPanels().size(), 1u);
    // The limit is exclusive: at 19.9 seconds the panel is there, at exactly 20 it is gone. Only
    // the drawing ends; the mark and the timer go on so that the undo still finds the word.
    clock.advance(0.1);
    EXPECT_THAT(PolishUnderline::shownPanels(), IsEmpty());
    EXPECT_EQ(PolishUnderline::marks().size(), 1u) << "still followed";
    EXPECT_TRUE(PolishUnderline::isRefreshing());
    EXPECT_EQ(logCount("polish/underline: Editor does not give text coordinates — nothing to underline with "
                       "(the correction is applied anyway)"),
              0) << "an old mark is not a missing coordinate";

    PolishUnderline::undoFreshest();
    EXPECT_EQ(fieldValue(), "я шол домой");
    EXPECT_EQ(logCount("polish/undo: [3 chars] -> [3 chars] (range 2)"), 1);
    // An undo also records the person's word as an exception, so the same correction is not made
    // again.
    EXPECT_THAT(PolishTerms::exceptions(), Contains("шол"));
    EXPECT_THAT(PolishUnderline::marks(), IsEmpty());

    PolishUnderline::undoFreshest();
    EXPECT_EQ(logCount("polish/undo: no fresh corrections — nothing to undo"), 1);
}

TEST_F(PolishUnderlineTest, UndoingTheFirstOfTwoMarksMovesTheSecond) {
    corrected("чо там медвед", "что там медведь");
    ASSERT_THAT(markTexts(), ElementsAre("что", "медведь"));
    PolishUnderline::undoFreshest();
    EXPECT_EQ(fieldValue(), "чо там медведь");
    ASSERT_EQ(PolishUnderline::marks().size(), 1u);
    // "что" starts at 0 and "медведь" at 8. Giving back "чо" shortens the text by one, so the
    // second mark must move to 7 within the undo itself: no refresh runs before the next undo
    // writes there.
    EXPECT_EQ(PolishUnderline::marks().front().range, (AXRange{7, 7}));
    PolishUnderline::undoFreshest();
    EXPECT_EQ(fieldValue(), "чо там медвед");
    EXPECT_THAT(PolishTerms::exceptions(), Contains("медвед"));
}

TEST_F(PolishUnderlineTest, TheNewestCorrectionIsUndoneFirstFromItsLeftmostMark) {
    corrected("чо там", "что там");
    // Without this second both corrections would be born at the same time, and the leftmost mark,
    // "что", would be undone first.
    clock.advance(1);
    setField("что там ещё раз медведь");
    // "что там " is 8 units long, so the second correction starts at 8. A show() for the same
    // field adds to the marks there, which is why "что" is still listed at the end.
    PolishUnderline::show(element, 8, "ишо раз медвед", "ещё раз медведь");
    PolishUnderline::undoFreshest();
    EXPECT_EQ(fieldValue(), "что там ишо раз медведь");
    EXPECT_THAT(markTexts(), ElementsAre("что", "медведь"));
}

TEST_F(PolishUnderlineTest, AnEditedMarkIsDroppedWithoutAWrite) {
    corrected("я шол домой", "я шёл домой");
    const auto id = PolishUnderline::marks().front().id;
    setField("я шэл домой");
    // No tick comes before this, so the mark still carries the old text and the undo has to
    // compare it with the field itself. Writing "шол" here would destroy what the person typed
    // since.
    PolishUnderline::undo(id);
    EXPECT_EQ(fieldValue(), "я шэл домой");
    EXPECT_EQ(logCount("polish/undo: the text under the correction has changed — nothing to undo"), 1);
    EXPECT_THAT(PolishUnderline::marks(), IsEmpty());
}

TEST_F(PolishUnderlineTest, ARevertTheRangeWriteRefusesKeepsTheMarkAndNeverWritesTheWholeValue) {
    corrected("я шол домой", "я шёл домой");
    // Only the whole value is settable: a whole-value write would succeed, and must not be tried.
    editor.field->setSettable("AXSelectedText", false);
    PolishUnderline::undoFreshest();
    EXPECT_EQ(fieldValue(), "я шёл домой");
    EXPECT_EQ(logCount("polish/undo: the field rejected the revert"), 1);
    EXPECT_EQ(PolishUnderline::marks().size(), 1u) << "the person can try again";
    // The exception is recorded only once the revert has been written; a refused one must not
    // change what later corrections do.
    EXPECT_THAT(PolishTerms::exceptions(), Not(Contains("шол")));

    editor.field->setSettable("AXSelectedText", true);
    PolishUnderline::undoFreshest();
    EXPECT_EQ(fieldValue(), "я шол домой");
}

TEST_F(PolishUnderlineTest, NoMarksWithTheSettingOffOrNoChangedWord) {
    (void)platform::Defaults::standard().set(PolishUnderline::settingKey, false);
    EXPECT_FALSE(PolishUnderline::isEnabled());
    corrected("я шол домой", "я шёл домой");
    EXPECT_THAT(PolishUnderline::marks(), IsEmpty());
    EXPECT_FALSE(PolishUnderline::isRefreshing());

    (void)platform::Defaults::standard().set(PolishUnderline::settingKey, true);
    // Enabled again, a correction of marks and capitals alone still leaves no mark, and without
    // marks no timer is started.
    corrected("привет как дела", "Привет, как дела?");
    EXPECT_THAT(PolishUnderline::marks(), IsEmpty());
    EXPECT_FALSE(PolishUnderline::isRefreshing());
}

TEST_F(PolishUnderlineTest, AFieldWithoutTextCoordinatesShowsNothingAndSaysSoOncePerApplication) {
    editor.field->fail("AXBoundsForRange", platform::AXError::failure);
    corrected("я шол домой", "я шёл домой");
    tick();
    // The tick and this second correction each meet the missing coordinates again, yet the line
    // may appear only once for the application.
    corrected("ты шол", "ты шёл");
    EXPECT_THAT(PolishUnderline::shownPanels(), IsEmpty());
    // Marks are kept even though they cannot be drawn, one from each correction, so an undo still
    // has something to act on.
    EXPECT_EQ(PolishUnderline::marks().size(), 2u);
    EXPECT_EQ(logCount("polish/underline: Editor does not give text coordinates — nothing to underline with "
                       "(the correction is applied anyway)"),
              1);
}

// A field whose text bounds are all of one size.
class SizedBoundsField : public platform::TextField {
public:
    SizedBoundsField() : TextField(Options{}) {}
    platform::AXResult<platform::AXValue> readParameterized(std::string_view name,
                                                            const platform::AXValue& parameter) override {
        if (name == "AXBoundsForRange") {
            // The size is read on every request, so a test can change it between corrections
            // without launching the editor again.
            return platform::AXValue(platform::Rect{{200, 300}, size});
        }
        return TextField::readParameterized(name, parameter);
    }
    platform::Size size;
};

// Both sides have to exceed half a point: 0.55 by 20 is drawn, 0.5 by 20 is not, and the same
// holds with the sides swapped.
TEST_F(PolishUnderlineTest, OnlyBoundsWiderAndHigherThanHalfAPointAreUnderlined) {
    auto sized = std::make_shared<SizedBoundsField>();
    editor = launchEditor("com.example.sized", "Sized", sized);
    element = editor.field->element();
    const struct {
        platform::Size size;
        bool shown;
    } cases[]{{{0.55, 20}, true}, {{20, 0.55}, true}, {{0.5, 20}, false}, {{20, 0.5}, false}};
    for (const auto& c : cases) {
        sized->size = c.size;
        corrected("я шол домой", "я шёл домой");
        EXPECT_EQ(PolishUnderline::shownPanels().size(), c.shown ? 1u : 0u) << c.size.width << "x" << c.size.height;
        // Every case uses the same field, where corrections add up, so a leftover mark would spoil
        // the count of the next case.
        PolishUnderline::clear();
    }
}

TEST_F(PolishUnderlineTest, AFrontmostApplicationWithoutANameIsReportedAsAQuestionMark) {
    editor.field->fail("AXBoundsForRange", platform::AXError::failure);
    corrected("я шол домой", "я шёл домой");
    // The line names the application that is frontmost when the refresh runs, not the one that
    // owns the field. The editor has had its own line by then, and the nameless one gets a line of
    // its own.
    launch("com.example.nameless", std::nullopt);
    tick();
    EXPECT_EQ(logCount("polish/underline: ? does not give text coordinates — nothing to underline with "
                       "(the correction is applied anyway)"),
              1);
}

TEST_F(PolishUnderlineTest, AnotherFieldOrAnUnreadableOneClearsTheMarks) {
    corrected("я шол домой", "я шёл домой");
    const auto firstID = PolishUnderline::marks().front().id;
    const auto other = launchEditor("com.example.other", "Other");
    modify(other, [](platform::TextField& f) { f.setValue("ты шёл"); });
    PolishUnderline::show(other.field->element(), 0, "ты шол", "ты шёл");
    ASSERT_THAT(markTexts(), ElementsAre("шёл"));
    // Both corrections mark the same word, "шёл", so only the id shows that the old mark is gone
    // and this is a new one. Clearing marks does not restart the count.
    EXPECT_EQ(PolishUnderline::marks().front().id, firstID + 1) << "ids are never reused";
    EXPECT_EQ(PolishUnderline::element(), other.field->element());

    // Without the value nobody can tell where the text is now, so the next refresh drops the marks
    // and stops the timer.
    other.field->fail("AXValue", platform::AXError::cannotComplete);
    tick();
    EXPECT_THAT(PolishUnderline::marks(), IsEmpty());
    EXPECT_FALSE(PolishUnderline::isRefreshing());
}

} // namespace
} // namespace marlet
