#include "tests/e2e/desk/MeetingDesk.hpp"

#include "dictation/EngineIdle.hpp"
#include "dictation/ModelChoice.hpp"
#include "meetings/MeetingAfterStop.hpp"
#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingConsent.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "meetings/voices/VoiceSplitterFiles.hpp"
#include "meetings/voices/tests/VoiceSplitterModels.hpp"
#include "platform/audio/AudioDeviceDescription.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "polish/CorrectorManager.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/ServerManager.hpp"
#include "recognition/tests/NativePilotBundle.hpp"
#include "tests/e2e/desk/AppDesk.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TokenizerFixture.hpp"

#include <filesystem>

namespace marlet::testing {
namespace {

namespace fs = std::filesystem;

constexpr double deskStep = 0.05;             // seconds of the manual clock per step of `settle`
constexpr double workerReadyRealSeconds = 60; // the worker loads its model in real time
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

void MeetingDesk::launch() {
    run_.reset();
    run_.emplace(home());
    quit_ = false;
    platform::gpu::GpuSwitches::current().noDevice = true;
    linkOnce(WHISPER_SERVER_PATH, run_->bundle.path() / "Contents/MacOS/whisper-server");
    if (recogniser_ == Recogniser::whisper) {
        linkOnce(fs::path(MARLET_TONE_MODELS_DIR) / "whisper-models/ggml-tiny.bin",
                 home() / ".whisper-models/ggml-tiny.bin");
        ModelChoice::storeSelectedID("tiny");
    } else if (!fs::exists(fs::symlink_status(run_->bundle.path() / "Contents/Frameworks/NativePilot"))) {
        installNativePilot(run_->bundle.path());
        installWorkerHelper(run_->bundle.path(), MARLET_WORKER_PATH);
    }
    linkOnce(FIXUP_DAEMON_PATH, run_->bundle.path() / "Contents/MacOS/fixup-daemon");
    if (!CorrectorManager::weightsPresent()) {
        const auto s = TokenizerFixture::spell;
        TokenizerFixture::writeModelFolder(CorrectorManager::weightsFolder(), {"привет", " как"},
                                           {{s("привет"), {s("привет"), ","}}});
    }
    linkOnce(VOICE_SPLITTER_STANDIN_PATH, run_->bundle.path() / VoiceSplitter::toolPathInBundle);
    // Installed before the app starts, so no meeting asks for a download of the splitter's models.
    if (!VoiceSplitter::installedModels(VoiceSplitterArtifact::pinned(), VoiceSplitter::supportDirectory())) {
        installBuiltVoiceSplitterModels(VoiceSplitter::supportDirectory(), "");
    }
    // No engine is freed for idleness within a scenario, so the corrector is up all through the
    // meeting and what runs at the quit is the quit's to stop.
    (void)platform::Defaults::standard().set(EngineIdle::idleMinutesKey, scenarioIdleMinutes);
    AppDesk::launchApp(run_->clock);
    if (recogniser_ == Recogniser::bridge &&
        !runMainUntil([] { return NativePilot::shared().ready(); }, workerReadyRealSeconds)) {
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

void MeetingDesk::answerConsentWith(std::string consent) {
    auto& desktop = run_->desktop;
    desktop.application().whenNextModalRuns([&desktop, &clock = run_->clock, consent] {
        const auto key = desktop.windows().keyWindow();
        const auto host = key ? platform::ui::Hosting::current().hostOf(*key) : nullptr;
        auto* button = host ? host->find("marlet-dialog-" + consent) : nullptr;
        if (!button) {
            ADD_FAILURE() << "no consent button " << consent;
            return;
        }
        const auto f = button->frame();
        desktop.inputEvents().click(
            host->screenPoint({f.minX() + f.size.width / 2, f.minY() + f.size.height / 2}),
            platform::MouseButton::left, 1);
        clock.runUntilIdle();
    });
}

bool MeetingDesk::record(std::string_view consent, const std::function<void()>& start) {
    if (!MeetingConsent::warned()) {
        answerConsentWith(std::string(consent));
    }
    if (start) {
        start();
    } else {
        MeetingHotkey::toggleRecording();
    }
    run_->clock.runUntilIdle();
    return MeetingCapture::shared().isRecording();
}

void MeetingDesk::pass(double seconds) {
    constexpr double drainPeriod = 0.5;
    for (double left = seconds; left > 1e-9; left -= drainPeriod) {
        run_->clock.advance(std::min(left, drainPeriod));
    }
}

std::optional<MeetingStore::Folder> MeetingDesk::stop() {
    const auto session = MeetingCapture::shared().session();
    MeetingHotkey::toggleRecording();
    run_->clock.runUntilIdle();
    if (!session) {
        return std::nullopt;
    }
    const auto found = meetings();
    return found.empty() ? std::nullopt : std::optional(found.front());
}

bool MeetingDesk::settle(const std::function<bool()>& done, double realSeconds) {
    return runMainUntil(
        [&] {
            run_->clock.advance(deskStep);
            return done();
        },
        realSeconds);
}

std::vector<MeetingStore::Folder> MeetingDesk::meetings() {
    return MeetingStore::folders(MeetingStore::rootPath());
}

} // namespace marlet::testing
