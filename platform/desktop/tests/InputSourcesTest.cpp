#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/DesktopTest.hpp"

#include <string>
#include <vector>

namespace marlet::platform {
namespace {

class InputSourcesTest : public testing::DesktopTest {
protected:
    InputSources& sources = desktop.inputSources();
    std::vector<std::string> notes; // main thread
    NotificationCenter::Token selected = observe(InputSources::selectedSourceChanged);
    NotificationCenter::Token enabled = observe(InputSources::enabledSourcesChanged);

    NotificationCenter::Token observe(std::string_view name) {
        return sources.notificationCenter().observe(
            std::string(name),
            [this](const Notification& n) { notes.push_back(n.name.substr(n.name.rfind("Notify") + 6)); },
            nullptr, &DispatchQueue::main());
    }
};

std::vector<std::string> ids(const std::vector<InputSource>& list) {
    std::vector<std::string> out;
    for (const auto& s : list) {
        out.push_back(s.id);
    }
    return out;
}

TEST_F(InputSourcesTest, ADelayedSelectionArrivesAndIsAnnouncedAfterTheDelay) {
    auto editor = launchTextEditor();
    sources.setArrivalDelay(0.3);
    ASSERT_EQ(sources.select(InputSources::russianID), InputSources::noError);
    typeKeys("z");
    EXPECT_EQ(sources.currentKeyboardSource().id, InputSources::usID);
    clock.advance(0.29);
    EXPECT_TRUE(notes.empty());
    clock.advance(0.01);
    EXPECT_EQ(sources.currentKeyboardSource().id, InputSources::russianID);
    EXPECT_EQ(notes, (std::vector<std::string>{"SelectedKeyboardInputSourceChanged"}));
    EXPECT_EQ(sources.selectedInPreferences(),
              (std::vector<InputSources::PreferenceEntry>{{"Keyboard Layout", "Russian"}}));
    typeKeys("z");
    EXPECT_EQ(editor->fieldValue(), "zя");

    // A second selection while the first is on its way wins; the first never arrives.
    ASSERT_EQ(sources.select(InputSources::usID), InputSources::noError);
    clock.advance(0.1);
    ASSERT_EQ(sources.select(InputSources::russianID), InputSources::noError);
    clock.advance(1.0);
    EXPECT_EQ(sources.currentKeyboardSource().id, InputSources::russianID);
    EXPECT_EQ(notes.size(), 1u);
}

TEST_F(InputSourcesTest, SelectionsOfUnknownDisabledOrRefusedSourcesChangeNothing) {
    EXPECT_EQ(sources.select("com.apple.keylayout.Nope"), InputSources::paramError);
    EXPECT_EQ(sources.select(InputSources::abcID), InputSources::paramError); // installed, not enabled
    sources.refuseSelections(-25);
    EXPECT_EQ(sources.select(InputSources::russianID), -25);
    clock.runUntilIdle();
    EXPECT_EQ(sources.currentKeyboardSource().id, InputSources::usID);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(sources.selections().size(), 3u);
}

TEST_F(InputSourcesTest, EnablingChangesTheListAndIsAnnounced) {
    EXPECT_EQ(ids(sources.list(false)),
              (std::vector<std::string>{"com.apple.keylayout.US", "com.apple.keylayout.Russian"}));
    EXPECT_EQ(ids(sources.list(true)).size(), 10u);
    EXPECT_EQ(sources.enable(InputSources::abcID), InputSources::noError);
    EXPECT_EQ(sources.disable(InputSources::russianID), InputSources::noError);
    clock.runUntilIdle();
    EXPECT_EQ(ids(sources.list(false)),
              (std::vector<std::string>{"com.apple.keylayout.US", "com.apple.keylayout.ABC"}));
    EXPECT_EQ(notes, (std::vector<std::string>{"EnabledKeyboardInputSourcesChanged",
                                               "EnabledKeyboardInputSourcesChanged"}));
    EXPECT_EQ(sources.source(InputSources::abcID)->layout->source(), "us(mac)");
}

} // namespace
} // namespace marlet::platform
