/*
 * Checks the titles, visibility and counters of the panel's compact controls, and two controller
 * calls that close the panel. The helpers read the panel's state and keep nothing themselves, so a
 * test sets the state's fields and asks again. The fixture supplies the controller, the state and
 * a list of recorded steps, and that list is how the order of closing and pasting becomes visible.
 */
#include "quick/QuickCompactActions.hpp"

#include "delivery/DictationRemainder.hpp"
#include "dictation/DictationHistory.hpp"
#include "quick/tests/QuickPanelCardFixture.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using CompactKind = QuickPanelState::FlyoutKind;
using marlet::testing::QuickPanelCardTest;

TEST_F(QuickPanelCardTest, TheCompactControlsTitlesFollowTheModel) {
    auto& st = state();
    st.lastDictation.set(std::nullopt);
    // A remainder without a last dictation must not count: the title still says there is nothing
    // to insert. Once both are set, the remainder's title wins over the plain one.
    st.lastDictationRest.set("rest");
    EXPECT_EQ(QuickCompactActions::insertLastTitle(st), "Нет надиктовки для вставки");
    st.lastDictation.set("hello there");
    EXPECT_EQ(QuickCompactActions::insertLastTitle(st), DictationRemainder::restActionText());
    st.lastDictationRest.set(std::nullopt);
    EXPECT_EQ(QuickCompactActions::insertLastTitle(st), "Вставить последнюю надиктовку");

    st.awakeHint.set(InterfaceText::verbatim(""));
    EXPECT_EQ(QuickCompactActions::keepAwakeTitle(st), "Не уходить в сон");
    // A hint with text is joined to the title with a dash.
    st.awakeHint.set(InterfaceText::verbatim("до 18:30"));
    EXPECT_EQ(QuickCompactActions::keepAwakeTitle(st), "Не уходить в сон — до 18:30");

    st.meetingRecording.set(true);
    EXPECT_EQ(QuickCompactActions::meetingTitle(st), "Остановить запись");
    st.meetingRecording.set(false);
    EXPECT_EQ(QuickCompactActions::meetingTitle(st), "Начать запись");

    st.pausedLeft.set(0);
    EXPECT_FALSE(QuickCompactActions::powerActive(st));
    // One unit of pause left is enough to mark the control active, and 0 is not.
    st.pausedLeft.set(1);
    EXPECT_TRUE(QuickCompactActions::powerActive(st));
    EXPECT_EQ(QuickCompactActions::settingsTitle(), "Настройки…");
    EXPECT_EQ(QuickCompactActions::powerTitle(), "Пауза и выход");
    EXPECT_EQ(QuickCompactActions::detailsActionName(), "Показать подробности");
}

TEST_F(QuickPanelCardTest, TheRecordControlNeedsTheMeetingsSectionAndMeetingsOnOrARecording) {
    struct Case {
        bool shown, on, recording, expected;
    };
    // The section has to be shown in every case, and then either switched-on meetings or a running
    // recording is enough. The second case keeps the control while meetings are off, and the last
    // hides it despite a recording.
    for (const Case c : {Case{true, true, false, true}, Case{true, false, true, true},
                         Case{true, false, false, false}, Case{false, true, true, false}}) {
        state().meetingsOn.set(c.on);
        state().meetingRecording.set(c.recording);
        EXPECT_EQ(QuickCompactActions::showsRecordButton(c.shown, state()), c.expected)
            << c.shown << c.on << c.recording;
    }
}

TEST_F(QuickPanelCardTest, ASectionTileCountsItsListAndAnActionCountsNothing) {
    state().history.set({"a", "b", "c"});
    state().cloudActions.set({{.id = "x", .title = "t", .text = "x", .date = 0}});
    state().clips.set({{.id = "A", .text = "alpha", .date = {}, .pinned = false},
                       {.id = "B", .text = "beta", .date = {}, .pinned = true}});
    // The number and the rows disagree on purpose, which shows that the tile takes the number: 7,
    // not 0.
    state().meetings.set(7);
    state().meetingRows.set({});
    EXPECT_EQ(QuickCompactActions::itemCount(CompactKind::history, state()), 3U);
    EXPECT_EQ(QuickCompactActions::itemCount(CompactKind::cloudActions, state()), 1U);
    EXPECT_EQ(QuickCompactActions::itemCount(CompactKind::clips, state()), 2U);
    EXPECT_EQ(QuickCompactActions::itemCount(CompactKind::meetings, state()), 7U)
        << "the count, not the rows";
    EXPECT_EQ(QuickCompactActions::itemCount(CompactKind::power, state()), 0U);
}

TEST_F(QuickPanelCardTest, PastingTheLastDictationClosesFirstAndWithNoneKeepsThePanelOpen) {
    DictationHistory::record("the newest words");
    open();
    // Drops the steps recorded while opening, so the list holds the paste alone. Its "(closed)"
    // mark shows that the panel had already gone when the paste ran.
    steps.clear();
    controller.pasteLastDictation();
    EXPECT_THAT(steps, ::testing::ElementsAre("paste last dictation: the newest words (closed)"));
    EXPECT_EQ(logLinesStarting("panel: closed (paste last dictation)").size(), 1U);

    // With the silence mark as the newest entry there is nothing to paste, and the words recorded
    // before it are not used instead.
    DictationHistory::record(DictationHistory::silenceMark());
    open();
    // Set after open(), so only the paste call can clear it. That it ends up empty shows that the
    // call goes by the history and not by the value shown in the panel.
    state().lastDictation.set("stale");
    steps.clear();
    controller.pasteLastDictation();
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(controller.isOpen());
    EXPECT_EQ(state().lastDictation.get(), std::nullopt);
}

TEST_F(QuickPanelCardTest, OpeningFeedbackClosesThePanelWithItsReason) {
    open();
    controller.openFeedback();
    EXPECT_FALSE(controller.isOpen());
    // The log names the reason, which tells this closing apart from one caused by a paste.
    EXPECT_EQ(logLinesStarting("panel: closed (feedback opened)").size(), 1U);
}

} // namespace
} // namespace marlet
