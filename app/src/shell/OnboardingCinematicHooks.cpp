// Where the closing transition of the tour flies to: the presence and the orb design from below, the
// status item's button from the shell, which owns the item.
#include "onboarding/cinematic/OnboardingCinematicDestination.hpp"
#include "shell/AppState.hpp"

namespace marlet {

OnboardingCinematicDestination::Effects OnboardingCinematicDestination::Effects::live() {
    return {
        .presence = PresenceStyles::effective,
        .orbStyle = OrbStyle::current,
        .statusItemButtonFrame = []() -> std::optional<platform::Rect> {
            AppState& app = AppState::shared();
            if (!app.statusItem()) {
                app.installStatusItem();
            }
            const std::shared_ptr<platform::StatusItem>& item = app.statusItem();
            if (!item || !item->isVisible() || item->button().isHidden()) {
                return std::nullopt;
            }
            return item->buttonFrame();
        },
    };
}

} // namespace marlet
