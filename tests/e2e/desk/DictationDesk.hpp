#pragma once

#include "tests/e2e/desk/AppDesk.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

// Marlet launched on the app desk with the stand-in streaming model installed and the real
// recognition worker as its helper. A dictation holds a trigger key while the stand-in
// microphone plays tone speech and runs until its request completes. The worker runs in real time:
// while the app waits for it the desk runs the main loop, otherwise it moves the manual clock on, so
// the app's own waits cost no wall time.
class DictationDesk : public AppDesk {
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

    // Launches the app and waits until its worker is ready, unless live typing is off; `ready()` is
    // false when it never was.
    // Given `home`, in that home, as the app launches again where it ran before. `beforeLaunch` sets up
    // what the launch is to find on the desktop and in the app's shared objects.
    explicit DictationDesk(Gpu gpu = Gpu::none, std::optional<std::filesystem::path> home = std::nullopt,
                           const std::function<void(DictationDesk&)>& beforeLaunch = {});
    ~DictationDesk();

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
    // The microphone starts playing `said`, no key held: for a capture the test starts itself.
    void speak(std::string_view said);
    bool speakUntil(const std::function<bool()>& done, double realSeconds = 20);
    // Speaks on until the whole speech has played.
    bool speakToTheEnd(double realSeconds = 20);
    bool release(std::string_view until = completionLine, double realSeconds = 30);
    // The worker's latest hypothesis of the dictation in progress; empty before the first.
    std::string latestHypothesis() const;
    // Runs main-loop events and timers until `done` holds: the main loop while the worker has a
    // final to give, the manual clock in small steps otherwise. False when `realSeconds` pass first.
    bool settle(const std::function<bool()>& done, double realSeconds = 30);
    // The main loop for what answers in real time (a stand-in server, the field's reads), the
    // manual clock in steps of 0.01 s for the app's own waits, each after up to 3 ms of real time:
    // a server's answer is not outrun by the time limit of its request. False when `clockSeconds`
    // of the manual clock pass first.
    bool pace(const std::function<bool()>& done, double clockSeconds = 30);
    const Timeline& timeline() const { return timeline_; }

private:
    void watchTheWorkerFinal();
    std::string heldKey_;
    std::size_t logAtPress_ = 0;
    double speechEndsAt_ = 0; // uptime when the speech and its tail have played

    bool ready_ = false;
    Timeline timeline_;
};

} // namespace marlet::testing
