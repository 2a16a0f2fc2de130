#include "tests/e2e/desk/MorningDesk.hpp"

#include "diagnostics/Health.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"

namespace marlet::testing {
namespace {

constexpr std::string_view consentName = "day-morning-consent";

} // namespace

MorningDesk::MorningDesk(std::optional<std::filesystem::path> pictures)
    : pictures_(pictures.value_or(home_.path() / "pictures")) {
    std::filesystem::create_directories(pictures_);
}

MorningDesk::~MorningDesk() {
    // The model it watches goes with the launch's platform.
    following_.cancel();
}

std::filesystem::path MorningDesk::consentPicture() const {
    return pictures_ / (std::string(consentName) + ".png");
}

OnboardingDesk& MorningDesk::launchFirst() {
    OnboardingDesk::Options options;
    options.consentPng = std::string(consentName);
    options.beforeLaunch = [this](OnboardingDesk&) {
        following_ = FirstRunVoiceModel::shared().observePhase(
            [this](VoiceModelPreparationPhase phase) { phases_.push_back(phase); });
    };
    return launch(std::move(options));
}

OnboardingDesk& MorningDesk::launchAgain() {
    OnboardingDesk::Options options;
    options.permissionsGranted = true;
    options.consent = std::nullopt;
    return launch(std::move(options));
}

OnboardingDesk& MorningDesk::launch(OnboardingDesk::Options options) {
    following_.cancel();
    app_.reset();
    options.home = home_.path();
    options.pngFolder = pictures_;
    auto prepared = std::move(options.beforeLaunch);
    options.beforeLaunch = [prepared = std::move(prepared)](OnboardingDesk& desk) {
        // This person's Mac speaks Russian, as the rest of the day does until they pick English.
        platform::Environment::current().set("LANGUAGE", "ru");
        // The health monitor reads the whole machine's process table, where the scenarios run beside
        // this one keep recognition servers of their own; the person's Mac has none of them.
        (void)platform::Defaults::standard().set(Health::enabledKey, false);
        if (prepared) {
            prepared(desk);
        }
    };
    return app_.emplace(std::move(options));
}

} // namespace marlet::testing
