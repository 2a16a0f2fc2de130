/*
 * Takes a meeting recording from the request to its end: checks whether a start may go on, settles
 * the microphone permission, starts the recorder, and on stop hands the finished session to the
 * follow-up work. startRecording does not call refusal itself, so the caller checks first, as
 * toggleRecording does; after the microphone question it runs a second time with afterAnswer set.
 * The start goes through the replaceable steps of the current route, while the stop uses the
 * shared recorder and indicator directly.
 */
#include "meetings/capture/MeetingStartRoute.hpp"

#include "audio/DictationStorage.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "common/MarletRuntimeSafety.hpp"
#include "meetings/MeetingAfterStop.hpp"
#include "meetings/MeetingChoicePanel.hpp"
#include "meetings/capture/MeetingDiskReserve.hpp"
#include "meetings/capture/MeetingIndicator.hpp"
#include "models/MeetingModelInstaller.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <cstdio>

namespace marlet {

namespace MeetingFeature {

bool isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

void setEnabled(bool enabled) {
    (void)platform::Defaults::standard().set(enabledKey, enabled);
}

} // namespace MeetingFeature

namespace MeetingMicrophoneGates {

MeetingMicrophoneGate decide(int status) {
    switch (status) {
    case 3:
        return MeetingMicrophoneGate::start;
    case 0:
        return MeetingMicrophoneGate::ask;
    // Any other status, denied and restricted included, still lets the meeting start, only without
    // the microphone.
    default:
        return MeetingMicrophoneGate::withoutMicrophone;
    }
}

} // namespace MeetingMicrophoneGates

bool MeetingStartRoute::questionOpen = false;

MeetingStartRoute& MeetingStartRoute::current() {
    struct Holder {
        MeetingStartRoute route = MeetingStartRoute::live();
    };
    return platform::Platform::current().shared<Holder>().route;
}

bool MeetingStartRoute::refusal() {
    if (!MeetingFeature::isEnabled()) {
        Log::write("meeting start ignored: Meeting transcripts is switched off in Settings");
        return false;
    }
    if (MarletRuntimeSafety::peerRuntimeActive()) {
        Log::write("meeting start ignored while another Marlet runtime owns an active key tap");
        return false;
    }
    // The only refusal that also shows the user a notice; the two above just log.
    if (MeetingDiskReserve::startWouldCross(platform::Clock::active().now())) {
        Log::write("meeting start refused: the disk is below the reserve");
        DictationStorage::presentLowDiskNotice(TableText{"meeting.storage.refused",
                                                         "Места на диске почти не осталось, поэтому запись "
                                                         "встречи я не начинаю. Освободите место."},
                                               std::nullopt, DictationStorage::noticeRetries);
        return false;
    }
    return true;
}

void MeetingStartRoute::startRecording(bool afterAnswer) {
    // A copy, because the closures below can run after this call has returned.
    const MeetingStartRoute route = current();
    const auto gate = MeetingMicrophoneGates::decide(route.microphone());
    // With afterAnswer set the question is not asked twice: a status still at 0 then goes on to
    // the start like an authorised one.
    if (gate == MeetingMicrophoneGate::ask && !afterAnswer) {
        if (questionOpen) {
            Log::write("meeting start ignored: macOS's microphone question is still open");
            return;
        }
        questionOpen = true;
        Log::write("meeting start waits for macOS's microphone question");
        route.askMicrophone([route](bool granted) {
            // The open-question flag belongs to the main thread, so the answer is carried there
            // before anything is changed.
            route.onMain([route, granted] {
                questionOpen = false;
                Log::write(std::string("meeting: microphone question answered ") +
                           (granted ? "allow" : "deny"));
                // A recording may have started, or the conditions changed, while the question was
                // open. The answer itself is not tested: a denial goes on too, and the second run
                // reads the new status.
                if (route.isRecording() || !route.allowed()) {
                    return;
                }
                startRecording(true);
            });
        });
        return;
    }
    const bool withMicrophone = gate != MeetingMicrophoneGate::withoutMicrophone;
    const auto started = route.start();
    if (!started) {
        Log::write("⚠ meeting did NOT start: " + started.error().description);
        route.failed();
        // The failed step has already run for a declined start as well; only the message to the
        // user is left out.
        if (started.error().declined) {
            return;
        }
        route.tell(TableText{"meeting.start.failed.title", "Запись встречи не началась"},
                   TableText{"meeting.start.failed.body",
                             "Я ничего не записываю. Попробуйте ещё раз через несколько секунд."});
        return;
    }
    if (!withMicrophone) {
        Log::write(
            "⚠ meeting runs WITHOUT the microphone: no microphone permission - the owner's voice is not "
            "recorded");
        const auto [title, message] = route.microphoneMissingNotice();
        route.tell(title, message);
    }
}

void MeetingStartRoute::stopRecording() {
    auto& recorder = MeetingCapture::shared();
    if (!recorder.isRecording()) {
        return;
    }
    const auto session = recorder.stop();
    // Hidden before the session is checked, so the indicator also goes away when stopping yields
    // no session.
    MeetingIndicator::shared().hide();
    if (!session) {
        return;
    }
    char line[96];
    std::snprintf(line, sizeof line, "meeting: recording stopped, %.0f s", session->seconds);
    Log::write(line);
    MeetingModelInstaller::shared().noteRecordedMeeting(session->folder(), MeetingModelGate::currentNeed());
    // The engine noted in the session decides; only when there is none does the bridge's present
    // availability count.
    const bool bridge = session->engine ? *session->engine == MeetingEngineRoute::Destination::bridge
                                        : MeetingEngineRoute::canUseBridge();
    if (MeetingAfterStop::isNeeded(bridge, session->collectedDuringCall)) {
        MeetingAfterStop::begin(session->folder());
    }
    MeetingChoicePanel::shared().show(MeetingStore::Folder{session->folder()});
}

namespace MeetingHotkey {

void toggleRecording() {
    // Asked first, so that a running recording can be stopped even where a start would be refused,
    // for instance after the feature was switched off.
    if (MeetingCapture::shared().isRecording()) {
        MeetingStartRoute::stopRecording();
    } else if (MeetingStartRoute::refusal()) {
        MeetingStartRoute::startRecording(false);
    }
}

} // namespace MeetingHotkey

} // namespace marlet
