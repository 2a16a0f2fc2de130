/*
 * Checks that the microphone meter on the Dictation page captures sound only while the page can be
 * seen. The tests show the shared settings window, change its visibility, page or focus through
 * the desktop, and then compare the meter's phase with the captures the audio platform reports as
 * running. Both are checked because a meter could look idle while its capture still runs. Window
 * news is delivered by draining the clock's queue, so a check has to follow a drain.
 */
#include "platform/audio/Audio.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settings/kit/V4MicTest.hpp"
#include "settings/kit/tests/MicTestProbes.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/tests/SettingsWindowTest.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

constexpr std::string_view builtInMicrophone = "BuiltInMicrophoneDevice";
using Phase = V4MicTest::Phase;

// The app's own settings window on the Dictation page, its meter on the stand-in's built-in
// microphone, which speaks tones.
class PrefsWindowMeterTest : public testing::SettingsWindowTest {
protected:
    PrefsWindowMeterTest() {
        desktop.permissions().setMicrophoneStatus(platform::Permissions::MicrophoneStatus::authorized);
        auto tones = platform::MicrophoneSource::toneSpeech(std::string(200, 'a'), 48000);
        EXPECT_TRUE(tones.has_value());
        audio.play(builtInMicrophone, std::move(*tones));
    }
    // The window belongs to PrefsWindow::shared() and not to this fixture, so it is closed here
    // before the next test shows it again. The host is tested for null first. The drain then runs
    // the work queued by closing while the base fixture's members still exist.
    ~PrefsWindowMeterTest() override {
        if (settings().host()) {
            settings().host()->window().performClose();
        }
        clock.runUntilIdle();
    }
    static PrefsWindow& settings() { return PrefsWindow::shared(); }
    // Dereferences the host, so it may be called only once the window has been shown.
    platform::Window& window() { return settings().host()->window(); }
    void showDictation() {
        settings().show(V4Page::dictation);
        settle();
    }
    // Delivers queued work first and then moves on 0.3 s, which lets timed work such as the
    // meter's poll run too.
    void settle() {
        clock.runUntilIdle();
        clock.advance(0.3);
    }
    // Gives whichever meter is current, which need not be the one on the page: a meter started
    // elsewhere replaces it.
    std::shared_ptr<V4MicTest> meter() { return V4MicTest::current(); }
    bool capturing() const { return !audio.runningCaptures().empty(); }

    // Initialised before the constructor's body runs, which already plays the tones through it.
    platform::Audio& audio = platform.shared<platform::Audio>();
};

TEST_F(PrefsWindowMeterTest, TheDictationPagesMeterHearsTheMicrophoneOnlyWhileItCanBeSeen) {
    showDictation();
    ASSERT_NE(meter(), nullptr) << "the microphone row is on the page";
    EXPECT_EQ(meter()->phase.get(), Phase::listening);
    EXPECT_TRUE(capturing());
    EXPECT_GT(meter()->level.get(), 0) << "it hears the tones";

    auto& windows = desktop.windows();
    auto& application = desktop.application();
    struct Case {
        const char* name;
        std::function<void()> hide;
        std::function<void()> reveal;
    };
    // The cases share one window, so each reveal must fully undo its hide: the next case starts
    // from a listening meter.
    const Case cases[] = {
        {"covered", [&] { windows.setCovered(settings().host()->sharedWindow(), true); },
         [&] { windows.setCovered(settings().host()->sharedWindow(), false); }},
        {"another Space", [&] { windows.switchToSpace(2); }, [&] { windows.switchToSpace(1); }},
        {"the app hidden", [&] { application.hide(); }, [&] { application.unhide(); }},
        {"miniaturised", [&] { window().miniaturize(); }, [&] { window().deminiaturize(); }},
    };
    for (const Case& c : cases) {
        c.hide();
        clock.runUntilIdle(); // the window's news alone, no tick of the poll
        EXPECT_EQ(meter()->phase.get(), Phase::idle) << c.name;
        EXPECT_FALSE(capturing()) << c.name;
        c.reveal();
        clock.runUntilIdle();
        EXPECT_EQ(meter()->phase.get(), Phase::listening) << "again after " << c.name;
        EXPECT_TRUE(capturing()) << c.name;
    }
}

TEST_F(PrefsWindowMeterTest, AnotherPageOrClosingTheWindowEndsTheCaptureAndTheDictationPageStartsItAgain) {
    showDictation();
    // A weak pointer, so that the test does not itself keep the meter alive after its page is
    // gone. Either outcome is accepted below: the meter is destroyed, or it lives on but is no
    // longer visible.
    std::weak_ptr<V4MicTest> first = meter();
    settings().v4State().setPage(V4Page::words);
    settle();
    EXPECT_FALSE(capturing());
    EXPECT_TRUE(first.expired() || !first.lock()->isVisible()) << "the rows went with their page";
    settings().v4State().setPage(V4Page::dictation);
    settle();
    EXPECT_EQ(meter()->phase.get(), Phase::listening);
    EXPECT_TRUE(capturing());
    // Held strongly here, because isVisible() is asked after the window has closed.
    const std::shared_ptr<V4MicTest> shown = meter(); // its row goes with the window's views
    window().performClose();
    clock.runUntilIdle();
    EXPECT_FALSE(shown->isVisible()) << "closing stops the meter first";
    EXPECT_FALSE(capturing());
}

TEST_F(PrefsWindowMeterTest, AnyWindowBecomingKeyStartsTheShownMeterAgain) {
    showDictation();
    std::shared_ptr<V4MicTest> rows = meter();
    testing::MicTestProbes world(clock);
    auto other = V4MicTest::make(world.probes());
    other->start(false);
    ASSERT_EQ(meter(), other) << "the one started last is current";
    auto panel = desktop.windows().create({.title = "Other"});
    // The key window is a different one, yet the settings' meter must become current again in
    // place of the one started last.
    panel->makeKeyAndOrderFront();
    clock.runUntilIdle();
    EXPECT_EQ(meter(), rows) << "the settings' meter polls again";
    other->stop();
}

} // namespace
} // namespace marlet
