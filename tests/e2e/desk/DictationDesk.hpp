#pragma once

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/StandInApp.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/Scenario.hpp"
#include "tests/support/TempHome.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

// Marlet launched in this process on the stand-in desktop, as its launch starts it, in a fresh home
// on a manual clock: the stand-in streaming model installed, the real recognition worker as its
// helper, and the stand-in text editor in front. A dictation holds a trigger key while the stand-in
// microphone plays tone speech and runs until its request completes. The worker runs in real time:
// while the app waits for it the desk runs the main loop, otherwise it moves the manual clock on, so
// the app's own waits cost no wall time.
class DictationDesk : detail::HomeBeforePlatform, detail::TemporaryBeforePlatform {
public:
    using WallClock = std::chrono::steady_clock;

    // When the steps of one dictation happened: in wall time, and for the editor's text also on the
    // manual clock (its uptime).
    struct Timeline {
        WallClock::time_point keyUp;
        std::optional<WallClock::time_point> finishSent;    // the worker client was asked for the final
        std::optional<WallClock::time_point> finalReceived; // it handed the final back
        std::optional<WallClock::time_point> textInField;   // the editor's text first changed
        std::optional<double> textInFieldUptime;
    };

    // Whether the presence draws on the software GPU, each display frame for real, or the machine
    // has no GPU and the presence windows stay empty.
    enum class Gpu { none, software };

    // Launches the app and waits until its worker is ready; `ready()` is false when it never was.
    explicit DictationDesk(Gpu gpu = Gpu::none);
    ~DictationDesk();
    DictationDesk(const DictationDesk&) = delete;
    DictationDesk& operator=(const DictationDesk&) = delete;

    bool ready() const { return ready_; }

    static constexpr std::string_view completionLine = "Dictation pipeline: phase=completion ";

    // Holds `key` ("rightcmd", "rightoption") while the microphone plays `said` as tone speech, lets it
    // go and runs until a log line starting with `until` is written, or until `realSeconds` of real
    // time passed. `whileHeld` runs with the key still down, after the speech. False when the line
    // never came.
    bool dictate(std::string_view said, std::string_view key = "rightcmd",
                 const std::function<void()>& whileHeld = {}, std::string_view until = completionLine,
                 double realSeconds = 30);
    // The same in steps, so that a test can act mid-phrase: `press` holds the key and starts the
    // speech; `speakUntil` moves the clock on one tone frame at a time, after each step giving the
    // worker a few of its turns to answer for the audio so far, until `done` holds (false when
    // `realSeconds` pass first); `release` lets the key go and runs as `dictate` does.
    void press(std::string_view said, std::string_view key = "rightcmd");
    bool speakUntil(const std::function<bool()>& done, double realSeconds = 20);
    // Speaks on until the whole speech has played.
    bool speakToTheEnd(double realSeconds = 20);
    bool release(std::string_view until = completionLine, double realSeconds = 30);
    // The worker's latest hypothesis of the dictation in progress; empty before the first.
    std::string latestHypothesis() const;
    // Runs main-loop events and timers until `done` holds: the main loop while the worker has a
    // final to give, the manual clock in small steps otherwise. False when `realSeconds` pass first.
    bool settle(const std::function<bool()>& done, double realSeconds = 30);
    const Timeline& timeline() const { return timeline_; }

    // Lines of the app log written since the last `markLog`, without their times.
    std::vector<std::string> logSinceMark() const;
    void markLog();
    static std::vector<std::string> logLines();

    // Processes whose parent is this one and that still run, each as its pid and executable.
    static std::vector<std::string> childProcesses();
    // Quits the app as the person does; the destructor does it otherwise.
    void quit();

    std::string editorText() const { return editor_->fieldValue(); }
    // Empties the editor's field, as selecting all and deleting does.
    void clearEditor();
    const std::shared_ptr<platform::StandInApp>& editor() const { return editor_; }
    const std::filesystem::path& home() const { return HomeBeforePlatform::home.path(); }

    std::shared_ptr<platform::ManualClock> clockPtr = std::make_shared<platform::ManualClock>();
    platform::Platform platform{clockPtr};
    platform::ManualClock& clock = *clockPtr;
    platform::Desktop& desktop = platform.shared<platform::Desktop>();
    Scenario scenario{desktop, clock};

private:
    void watchTheWorkerFinal();
    std::string heldKey_;
    std::size_t logAtPress_ = 0;
    double speechEndsAt_ = 0; // uptime when the speech and its tail have played

    FixtureBundle bundle_;
    std::shared_ptr<platform::StandInApp> editor_;
    bool ready_ = false;
    bool quit_ = false;
    std::size_t logMark_ = 0;
    Timeline timeline_;
};

} // namespace marlet::testing
