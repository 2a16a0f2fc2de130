/*
 * Binds the quit steps to the services that own them and runs them in one fixed sequence. live()
 * only builds a table of callables, so no service is touched until run() calls through it. run()
 * goes down the table once on the calling thread. An empty std::function among the steps would
 * throw when called, so a hand-built table must fill each one.
 */
#include "shell/SharedCleanup.hpp"

#include "audio/DictationAudioDucking.hpp"
#include "audio/Recorder.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/Log.hpp"
#include "diagnostics/CrashDiagnostics.hpp"
#include "dictation/RecordingHold.hpp"
#include "input/tap/InputTap.hpp"
#include "layout/LayoutAppStats.hpp"
#include "meetings/voices/VoiceSplitter.hpp"
#include "platform/runtime/Clock.hpp"
#include "polish/CorrectorManager.hpp"
#include "quick/QuickActionsController.hpp"
#include "quick/QuickReplyPreviewController.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/ServerManager.hpp"
#include "screenreply/ScreenReplyCoordinator.hpp"
#include "shell/RuntimePeerGuard.hpp"
#include "stats/MonthlyStatsStore.hpp"
#include "stayawake/StayAwake.hpp"

namespace marlet {

// Designated initializers must follow the member order in the header, so a new step goes in at the
// same place in both. It also needs its own call in run(), where the sequence is written out
// separately.
SharedCleanup SharedCleanup::live() {
    return SharedCleanup{
        .abandonClipboardLease = [] { return ClipboardManager::shared().abandonLease(); },
        .endAudioDucking = DictationAudioDucking::terminate,
        .shutDownWorker = [] { NativePilot::shared().shutDownWorker(false); },
        .stopPeerGuard = [] { RuntimePeerGuard::shared().stop(); },
        .stopInputTap = marlet::stopInputTap,
        .stopRecorder =
            [] {
                Recorder::shared().discardPrimed();
                Recorder::lockOldRecordings();
            },
        .removeHeldRecordings =
            [] {
                (void)RecordingHold::removeExpired(RecordingHold::recordingFolder(),
                                                   platform::Clock::active().now(), 0);
            },
        .stopVoiceSplitter =
            [] {
                // Tools first, then their temporary files: the other way round, a tool still
                // running could write new ones after the removal.
                VoiceSplitter::stopAll();
                VoiceSplitter::removeTemporary(VoiceSplitter::supportDirectory());
            },
        .writeMonthlyStats = [] { MonthlyStatsStore::shared().write(); },
        .flushLayoutStats = [] { LayoutAppStats::shared().flush(); },
        .noteStayAwake = StayAwake::logAtExit,
        .cancelQuickActions = [] { QuickActionsController::shared().cancel(); },
        .cancelScreenReply = [] { ScreenReplyCoordinator::shared().cancel(); },
        .dismissResultWindow = QuickReplyPreviewController::dismiss,
        .stopWhisperServer = [] { ServerManager::shared().stopAtQuit(); },
        .stopCorrector = [] { CorrectorManager::shared().stop(); },
        .markCleanShutdown = CrashDiagnostics::markCleanShutdown,
    };
}

void SharedCleanup::run() const {
    // The only step that reports back; the line is logged only when it returns true.
    if (abandonClipboardLease()) {
        Log::write("clipboard: temporary lease restored synchronously before exit");
    }
    endAudioDucking();
    shutDownWorker();
    stopPeerGuard();
    stopInputTap();
    stopRecorder();
    removeHeldRecordings();
    stopVoiceSplitter();
    writeMonthlyStats();
    flushLayoutStats();
    noteStayAwake();
    cancelQuickActions();
    cancelScreenReply();
    dismissResultWindow();
    stopWhisperServer();
    stopCorrector();
    // Last on purpose: a step above that throws or hangs leaves the shutdown unmarked.
    markCleanShutdown();
}

} // namespace marlet
