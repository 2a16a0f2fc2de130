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
// microphone plays tone speech and runs until its request completes. The desk moves the manual
// clock with `advanceClockUntil`, so the worker's answers come before the clock moves on, while it
// streams a dictation the clock runs in real time (the capture tail after the key-up too), and
// otherwise the app's own waits cost no wall time.
class DictationDesk : public AppDesk {
public:
    using WallClock = std::chrono::steady_clock;

    // When the steps of one dictation happened: in wall time, and for the editor's text also on the
    // manual clock (its uptime).
    struct Timeline {
        WallClock::time_point keyUp;
        // The wall time of the capture tail's wait after the key-up, paced in real time while the
        // worker streams: the pacing's, not the app's work.
        WallClock::duration tailPaced{};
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
    // go and runs until a log line starting with `until` is written, or until `clockSeconds` of the
    // manual clock passed. `whileHeld` runs with the key still down, after the speech. False when the
    // line never came.
    bool dictate(std::string_view said, std::string_view key = "rightcmd",
                 const std::function<void()>& whileHeld = {}, std::string_view until = completionLine,
                 double clockSeconds = 30);
    // The same in steps, so that a test can act mid-phrase: `press` holds the key and starts the
    // speech; `speakUntil` moves the clock on one tone frame at a time until `done` holds (false when
    // `clockSeconds` pass first); `release` lets the key go and runs as `dictate` does.
    void press(std::string_view said, std::string_view key = "rightcmd");
    // The microphone starts playing `said`, no key held: for a capture the test starts itself.
    void speak(std::string_view said);
    bool speakUntil(const std::function<bool()>& done, double clockSeconds = 20);
    // Speaks on until the whole speech has played.
    bool speakToTheEnd(double clockSeconds = 20);
    bool release(std::string_view until = completionLine, double clockSeconds = 30);
    // Passes the tail of `seconds` that the app records on after a capture is let go: the clock is paced
    // up to the tail's last step, in real time while the worker streams, as the tail passes for the
    // person, then stepped onto its instant without a real step, so that the timeline's `tailPaced`
    // holds the pacing and what the wall clock counts from there on is the app's work. False when the
    // clock did not get there.
    bool passCaptureTail(double seconds);
    // The worker's latest hypothesis of the dictation in progress; empty before the first.
    std::string latestHypothesis() const;
    // Moves the clock on as `pace` does until `done` holds, noting when the editor's text changed.
    bool settle(const std::function<bool()>& done, double clockSeconds = 300);
    // Moves the manual clock on in steps of 0.01 s (`advanceClockUntil`) until `done` holds: what
    // answers from outside (the worker, a stand-in server) comes before each step. False when
    // `clockSeconds` of the manual clock pass first.
    bool pace(const std::function<bool()>& done, double clockSeconds = 30);
    const Timeline& timeline() const { return timeline_; }

protected:
    // The bundle with the streaming runtime and the worker but no model on disk, for a desk whose
    // app fetches the model on its first run; that desk launches the app itself.
    struct WithoutModel {};
    DictationDesk(WithoutModel, Gpu gpu, std::optional<std::filesystem::path> home);

private:
    void watchTheWorkerFinal();
    // Notes when the editor's text first differs from `before`.
    void noteTextChange(const std::string& before);
    std::string heldKey_;
    std::size_t logAtPress_ = 0;
    double speechEndsAt_ = 0; // uptime when the speech and its tail have played

    bool ready_ = false;
    Timeline timeline_;
};

} // namespace marlet::testing
