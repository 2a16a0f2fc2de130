#include "tests/e2e/desk/MeetingSteps.hpp"

#include "meetings/MeetingCapture.hpp"
#include "meetings/capture/MeetingConsent.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace marlet::testing {

void MeetingSteps::answerConsentWith(std::string consent) {
    desktop_.application().whenNextModalRuns([&desktop = desktop_, &clock = clock_, consent] {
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

bool MeetingSteps::record(std::string_view consent, const std::function<void()>& start) {
    if (!MeetingConsent::warned()) {
        answerConsentWith(std::string(consent));
    }
    if (start) {
        start();
    } else {
        MeetingHotkey::toggleRecording();
    }
    clock_.runUntilIdle();
    return MeetingCapture::shared().isRecording();
}

void MeetingSteps::pass(double seconds) {
    constexpr double drainPeriod = 0.5;
    for (double left = seconds; left > 1e-9; left -= drainPeriod) {
        clock_.advance(std::min(left, drainPeriod));
    }
}

std::optional<MeetingStore::Folder> MeetingSteps::stop() {
    const auto session = MeetingCapture::shared().session();
    MeetingHotkey::toggleRecording();
    clock_.runUntilIdle();
    if (!session) {
        return std::nullopt;
    }
    const auto found = meetings();
    return found.empty() ? std::nullopt : std::optional(found.front());
}

std::vector<MeetingStore::Folder> MeetingSteps::meetings() {
    return MeetingStore::folders(MeetingStore::rootPath());
}

} // namespace marlet::testing
