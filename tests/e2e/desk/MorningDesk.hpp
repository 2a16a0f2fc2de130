#pragma once

#include "models/VoiceModelPreparationPhase.hpp"
#include "platform/ui/Subscription.hpp"
#include "tests/e2e/desk/OnboardingDesk.hpp"
#include "tests/support/TempHome.hpp"

#include <filesystem>
#include <optional>
#include <vector>

namespace marlet::testing {

// The morning of the day: Marlet's first launch on a new person's Mac as the onboarding desk has it
// (an empty home, no model on disk but the stand-in model host, both permissions still to grant), the
// tour speaking the day's English, in a home the desk keeps so that the next launch finds what the
// first run left; the health monitor off, as it would count the recognition servers of other runs on
// this machine. Nothing launches until the morning asks.
class MorningDesk {
public:
    // The windows' PNGs go to `pictures`, the home's own folder when none is given.
    explicit MorningDesk(std::optional<std::filesystem::path> pictures = std::nullopt);
    ~MorningDesk();
    MorningDesk(const MorningDesk&) = delete;
    MorningDesk& operator=(const MorningDesk&) = delete;

    // The first launch: the download question answered with Return and drawn to `consentPicture()`.
    OnboardingDesk& launchFirst();
    // Quits the running launch and launches again in the same home, the permissions as the first run
    // left them granted and no question answered.
    OnboardingDesk& launchAgain();
    // The running launch; there is one once `launchFirst` was called.
    OnboardingDesk& app() { return *app_; }
    bool launched() const { return app_.has_value(); }

    const std::filesystem::path& home() const { return home_.path(); }
    const std::filesystem::path& pictures() const { return pictures_; }
    std::filesystem::path consentPicture() const;
    // The first-run model's phases from the first launch on, in order.
    const std::vector<VoiceModelPreparationPhase>& modelPhases() const { return phases_; }

private:
    OnboardingDesk& launch(OnboardingDesk::Options options);

    TempHome home_;
    std::filesystem::path pictures_;
    std::vector<VoiceModelPreparationPhase> phases_;
    std::optional<OnboardingDesk> app_;
    platform::ui::Subscription following_;
};

} // namespace marlet::testing
