/*
 * Drives the settings window's controller through its clipboard list, its recording switch and its
 * audio ducking switch, then reads the outcome from the state it publishes. Clipboard texts go in
 * through the fixture's clipboard and are read back from the state's list, so the checks also
 * cover the refresh between the two. Delays are stepped through with the fixture's clock.
 */
#include "audio/DictationAudioDucking.hpp"
#include "audio/DictationAudioDuckingPreferences.hpp"
#include "audio/tests/DuckingTest.hpp"
#include "clipboard/ClipboardItem.hpp"
#include "design/MarletUndo.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/tests/PrefsWindowFixture.hpp"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

namespace Ducking = testing::Ducking;

class PrefsWindowListsTest : public testing::PrefsWindowTest {
protected:
    PrefsWindowListsTest() { controller->reloadState(); }
    PrefsState& model() { return controller->state(); }
    PrefsWindow& ctl() { return *controller; }
    // The shown list's texts, pinned ones marked.
    std::vector<std::string> shown() {
        std::vector<std::string> texts;
        for (const ClipboardItem& item : model().clipboardItems.get()) {
            texts.push_back(item.text + (item.pinned ? " (pinned)" : ""));
        }
        return texts;
    }
    // Looks in the clipboard itself, not in the shown list, and takes the first item with this
    // exact text. An unknown text gives an empty id without failing the test.
    std::string idOf(const std::string& text) {
        for (const ClipboardItem& item : clipboard.items()) {
            if (item.text == text) {
                return item.id;
            }
        }
        return {};
    }
};

TEST_F(PrefsWindowListsTest, AClearKeepsThePinnedAndItsUndoBringsAllBackInOrder) {
    for (const char* text : {"one", "two", "three"}) {
        clipboard.add(text);
    }
    ctl().togglePinnedClip(idOf("two"));
    const std::vector<std::string> before = shown();
    // The newest clip comes first, and a pin leaves its clip in place instead of moving it to the
    // top.
    ASSERT_THAT(before, ::testing::ElementsAre("three", "two (pinned)", "one"));
    ctl().clearClipboardHistory();
    EXPECT_THAT(shown(), ::testing::ElementsAre("two (pinned)"));
    model().undo->undo();
    EXPECT_EQ(shown(), before);
}

TEST_F(PrefsWindowListsTest, ASecondClearWhileTheFirstUndoShowsUndoesBoth) {
    clipboard.add("first");
    ctl().clearClipboardHistory();
    clipboard.add("second");
    ctl().clearClipboardHistory();
    EXPECT_TRUE(shown().empty());
    // A single undo has to restore the clips of both clears, "first" as well as "second".
    model().undo->undo();
    EXPECT_THAT(shown(), ::testing::UnorderedElementsAre("first", "second"));
}

TEST_F(PrefsWindowListsTest, AnEleventhPinIsRefusedAndARemovedClipLeavesTheList) {
    for (int i = 0; i < 11; ++i) {
        clipboard.add("clip " + std::to_string(i));
    }
    for (int i = 0; i < 11; ++i) {
        ctl().togglePinnedClip(idOf("clip " + std::to_string(i)));
    }
    // shown() adds " (pinned)" to pinned clips, so the bare text matches only an unpinned one:
    // clips 0 to 9 take the ten pins and clip 10 is refused.
    EXPECT_EQ(std::ranges::count(shown(), std::string("clip 10")), 1) << "the eleventh stays unpinned";
    ctl().removeClip(idOf("clip 10"));
    EXPECT_EQ(shown().size(), 10u);
}

TEST_F(PrefsWindowListsTest, ARecordingToggledIsShownAgainWithinAFractionOfASecond) {
    const std::uint64_t before = model().changes();
    ctl().toggleMeetingRecording();
    EXPECT_EQ(meetingRecordingToggles, 1);
    EXPECT_EQ(model().changes(), before + 1);
    // 0.39 s and then 0.02 s bracket the second state change, which must fall between 0.39 s and
    // 0.41 s after the toggle.
    clock.advance(0.39);
    EXPECT_EQ(model().changes(), before + 1);
    clock.advance(0.02);
    EXPECT_EQ(model().changes(), before + 2);
    ctl().openMeetingsWindow();
    EXPECT_EQ(meetingsWindowShowings, 1);
    EXPECT_EQ(logLines().back(), "meeting/window: open from Settings");
}

TEST_F(PrefsWindowListsTest, DuckingSwitchedOffDuringADictationGivesTheVolumeBack) {
    DictationAudioDuckingPreferences::setEnabled(true);
    // The preference was written past the controller, so its state is reloaded before the switch
    // is toggled.
    controller->reloadState();
    Ducking::setVolume(0.62f);
    DictationAudioDucking::begin();
    clock.advance(1);
    ASSERT_LT(Ducking::volumeOf(), 0.5f) << "ducked";
    ctl().toggleAudioDucking();
    clock.advance(1);
    EXPECT_FLOAT_EQ(Ducking::volumeOf(), 0.62f);
    EXPECT_FALSE(model().audioDuckingOn.get());
}

} // namespace
} // namespace marlet
