#pragma once

#include "meetings/store/MeetingStore.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/e2e/desk/MeetingSteps.hpp"
#include "tests/support/CallAppStandIn.hpp"
#include "tests/support/FixtureBundle.hpp"
#include "tests/support/Scenario.hpp"
#include "tests/support/TempHome.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

// Marlet installed and launched in this process on the stand-in desktop, in a fresh home on a manual
// clock, with the whisper-server stand-in on its tone model as the meetings' recogniser (or, on the
// bridge route, the recognition worker on the stand-in streaming model and no Whisper model), the voice
// splitter's stand-in in the bundle with the models the build packs installed, the correction daemon
// in the bundle on a small model folder (so polish is on and the corrector runs from the launch, no
// engine freed for idleness), and the stand-in call application in a meeting, its helper playing the
// call on the default output. A meeting is recorded through the meeting hotkey, the consent question
// answered by the id of one of its buttons. `crash` drops the run as a crash does, nothing of the
// app's termination running; the next `launch` starts the app again in the same home.
class MeetingDesk : detail::HomeBeforePlatform {
public:
    struct Run {
        explicit Run(const std::filesystem::path& home);

        std::shared_ptr<platform::ManualClock> clockPtr = std::make_shared<platform::ManualClock>();
        platform::Platform platform{clockPtr};
        platform::ManualClock& clock = *clockPtr;
        platform::Desktop& desktop = platform.shared<platform::Desktop>();
        platform::Audio& audio = platform.shared<platform::Audio>();
        FixtureBundle bundle;
        Scenario scenario{desktop, clock};
        CallAppStandIn call;
    };

    enum class Recogniser { whisper, bridge };

    // The frames the run's devices handed to the app: the microphone's engine tap and the process
    // taps over the output, both at 48 kHz.
    struct HandedOut {
        std::int64_t microphone = 0;
        std::int64_t system = 0;
        HandedOut operator-(const HandedOut& earlier) const {
            return {microphone - earlier.microphone, system - earlier.system};
        }
    };

    // Installs and launches the app; on the bridge route once its worker is ready.
    explicit MeetingDesk(Recogniser recogniser = Recogniser::whisper);
    // What a meeting needs in the bundle at `bundle` and in `home` before the app starts, for any desk
    // that records one: the recogniser's route, the voice splitter with its models, the correction
    // daemon on its model folder, and no engine freed for idleness.
    static void installHelpers(const std::filesystem::path& bundle, const std::filesystem::path& home,
                               Recogniser recogniser);
    ~MeetingDesk();
    MeetingDesk(const MeetingDesk&) = delete;
    MeetingDesk& operator=(const MeetingDesk&) = delete;

    Run& run() { return *run_; }
    const std::filesystem::path& home() const { return HomeBeforePlatform::home.path(); }

    // Presses the meeting hotkey to start, or does `start`; the consent question, when it comes, is
    // answered with the button `consent` ("record", "cancel", "where"). Whether a meeting records
    // afterwards.
    bool record(std::string_view consent = "record", const std::function<void()>& start = {});
    // Moves the clock on `seconds` in steps of the channels' drain period.
    void pass(double seconds);
    // Presses the meeting hotkey to stop; the folder of the finished recording, if one was running.
    std::optional<MeetingStore::Folder> stop();
    // Moves the clock on in steps of 0.05 s (`advanceClockUntil`) until `done` holds; false when
    // `clockSeconds` of the manual clock pass first.
    bool settle(const std::function<bool()>& done, double clockSeconds = 600);
    // What the run's devices have handed out since its launch.
    HandedOut handedOut() const;
    // Drops the running app without its termination, as a crash does; what its devices had handed out.
    HandedOut crash();
    // Starts the app again in the same home after a crash or a quit.
    void launch();
    // Quits the app as the person does; the destructor does it otherwise.
    void quit();

    static std::vector<MeetingStore::Folder> meetings();

private:
    MeetingSteps steps() { return {run_->desktop, run_->clock}; }

    Recogniser recogniser_;
    std::optional<Run> run_;
    bool quit_ = false;
};

} // namespace marlet::testing
