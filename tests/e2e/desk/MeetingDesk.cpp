#include "tests/e2e/desk/MeetingDesk.hpp"

#include "dictation/EngineIdle.hpp"
#include "dictation/ModelChoice.hpp"
#include "meetings/MeetingAfterStop.hpp"
#include "meetings/voices/VoiceSplitterFiles.hpp"
#include "meetings/voices/tests/VoiceSplitterModels.hpp"
#include "platform/audio/AudioDeviceDescription.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "polish/CorrectorManager.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/ServerManager.hpp"
#include "recognition/tests/NativePilotBundle.hpp"
#include "tests/e2e/desk/AppDesk.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TokenizerFixture.hpp"

#include <filesystem>

namespace marlet::testing {
namespace {

namespace fs = std::filesystem;

constexpr double deskStep = 0.05; // seconds of the manual clock per step of `settle`
constexpr double scenarioIdleMinutes = 60;

void linkOnce(const fs::path& target, const fs::path& link) {
    if (!fs::exists(fs::symlink_status(link))) {
        fs::create_directories(link.parent_path());
        fs::create_symlink(target, link);
    }
}

} // namespace

MeetingDesk::Run::Run(const fs::path& home)
    : bundle((detail::keepRuntimeFilesIn(home), home / "Applications")),
      call(CallAppStandIn::launch(desktop, audio)) {
    scenario.setOutputProcess(call.helperPid);
}

MeetingDesk::MeetingDesk(Recogniser recogniser) : recogniser_(recogniser) {
    launch();
}

MeetingDesk::~MeetingDesk() {
    quit();
    VoiceSplitter::useArtifactForTesting({}, {}, {});
}

void MeetingDesk::installHelpers(const fs::path& bundle, const fs::path& home, Recogniser recogniser) {
    linkOnce(WHISPER_SERVER_PATH, bundle / "Contents/MacOS/whisper-server");
    if (recogniser == Recogniser::whisper) {
        linkOnce(fs::path(MARLET_TONE_MODELS_DIR) / "whisper-models/ggml-tiny.bin",
                 home / ".whisper-models/ggml-tiny.bin");
        ModelChoice::storeSelectedID("tiny");
    } else if (!fs::exists(fs::symlink_status(bundle / "Contents/Frameworks/NativePilot"))) {
        installNativePilot(bundle);
        installWorkerHelper(bundle, MARLET_WORKER_PATH);
    }
    linkOnce(FIXUP_DAEMON_PATH, bundle / "Contents/MacOS/fixup-daemon");
    if (!CorrectorManager::weightsPresent()) {
        const auto s = TokenizerFixture::spell;
        TokenizerFixture::writeModelFolder(CorrectorManager::weightsFolder(), {"привет", " как"},
                                           {{s("привет"), {s("привет"), ","}}});
    }
    linkOnce(VOICE_SPLITTER_STANDIN_PATH, bundle / VoiceSplitter::toolPathInBundle);
    // Installed before the app starts, so no meeting asks for a download of the splitter's models.
    if (!VoiceSplitter::installedModels(VoiceSplitterArtifact::pinned(), VoiceSplitter::supportDirectory())) {
        installBuiltVoiceSplitterModels(VoiceSplitter::supportDirectory(), "");
    }
    // No engine is freed for idleness within a scenario, so the corrector is up all through the
    // meeting and what runs at the quit is the quit's to stop.
    (void)platform::Defaults::standard().set(EngineIdle::idleMinutesKey, scenarioIdleMinutes);
}

void MeetingDesk::launch() {
    run_.reset();
    run_.emplace(home());
    quit_ = false;
    platform::gpu::GpuSwitches::current().noDevice = true;
    installHelpers(run_->bundle.path(), home(), recogniser_);
    AppDesk::launchApp(run_->clock);
    if (recogniser_ == Recogniser::bridge &&
        !runMainUntil([] { return NativePilot::shared().ready(); })) { // it loads its model in real time
        ADD_FAILURE() << "the recognition worker did not get ready";
    }
}

void MeetingDesk::quit() {
    if (!run_ || std::exchange(quit_, true)) {
        return;
    }
    // A transcript still being made waits on the clock for the recogniser; it ends before the app.
    for (const auto& folder : meetings()) {
        settle([&] { return !MeetingAfterStop::isPending(folder.url); });
    }
    ServerManager::shared().stopAtQuit();
    AppDesk::quitApp(run_->clock);
}

MeetingDesk::HandedOut MeetingDesk::handedOut() const {
    return {run_->audio.tappedFrames(platform::AudioDeviceDescription::builtInMicrophoneUID),
            run_->audio.processTaps().handedFrames()};
}

MeetingDesk::HandedOut MeetingDesk::crash() {
    quit_ = true;
    const HandedOut handed = handedOut();
    // The sidecar and the corrector of a crashed app are processes of their own; stop them here.
    ServerManager::shared().stopAtQuit();
    CorrectorManager::shared().stop();
    run_.reset();
    return handed;
}

bool MeetingDesk::record(std::string_view consent, const std::function<void()>& start) {
    return steps().record(consent, start);
}

void MeetingDesk::pass(double seconds) {
    steps().pass(seconds);
}

std::optional<MeetingStore::Folder> MeetingDesk::stop() {
    return steps().stop();
}

bool MeetingDesk::settle(const std::function<bool()>& done, double clockSeconds) {
    return advanceClockUntil(run_->clock, done, {deskStep, clockSeconds});
}

std::vector<MeetingStore::Folder> MeetingDesk::meetings() {
    return MeetingSteps::meetings();
}

} // namespace marlet::testing
