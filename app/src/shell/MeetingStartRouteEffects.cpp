// The live steps of the meeting start road: the status-bar flash, the notices of the result window,
// the quick panel's permission line and the microphone question sit above the meetings area, so
// the road is handed them here at the top.
#include "accessibility/PrivacyPermission.hpp"
#include "audio/DictationStorage.hpp"
#include "meetings/capture/MeetingIndicator.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "platform/audio/CaptureDevice.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "quick/QuickPanelReadiness.hpp"
#include "shell/AppState.hpp"

namespace marlet {

MeetingStartRoute MeetingStartRoute::live() {
    return MeetingStartRoute{
        .microphone = [] { return static_cast<int>(platform::CaptureDevice::authorizationStatus()); },
        .askMicrophone =
            [](std::function<void(bool)> completion) {
                platform::CaptureDevice::requestAccess(std::move(completion));
            },
        .allowed = MeetingStartRoute::refusal,
        .isRecording = [] { return MeetingCapture::shared().isRecording(); },
        .start = []() -> std::expected<MeetingCapture::Session, MeetingCapture::Error> {
            auto session = MeetingCapture::shared().start();
            if (session) {
                MeetingIndicator::shared().show(session->started, session->isMicOnly());
            }
            return session;
        },
        .failed =
            [] {
                AppState::shared().flashBarError();
                MeetingIndicator::shared().hide();
            },
        .tell =
            [](const InterfaceText& title, const InterfaceText& message) {
                DictationStorage::presentLowDiskNotice(message, title, 120);
            },
        .onMain = [](std::function<void()> work) { platform::DispatchQueue::main().async(std::move(work)); },
        .microphoneMissingNotice =
            [] {
                return std::pair{
                    InterfaceText::written([] {
                        return QuickPanelReadiness::permission(PrivacyPermission::microphone).title();
                    }),
                    InterfaceText::written(
                        [] { return PrivacyPermission(PrivacyPermission::microphone).instructions(); })};
            },
    };
}

} // namespace marlet
