#pragma once

#include "common/InterfaceText.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/views/OnboardingViewInputs.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "presence/PresenceStyle.hpp"
#include "settings/OrbStyle.hpp"

#include <optional>
#include <string>

namespace marlet {

namespace ui = platform::ui;

// The body of the last step: a heading that follows the voice model, where on the screen the app
// lives, the try-out of dictation once the model is ready, and what else the app can do. It only
// shows the stored presence; it offers no way to change it.
struct OnboardingReadyStep {
    static constexpr std::string_view titleIdentifier = "onboarding-ready-title";
    static constexpr std::string_view bodyIdentifier = "onboarding-ready-body";
    static constexpr std::string_view tryOutIdentifier = "onboarding-ready-tryout";

    struct Heading {
        InterfaceText title;
        std::optional<InterfaceText> body;
        bool operator==(const Heading&) const = default;
    };

    OnboardingViewInputs in;

    // A download put off wins over the model's phase.
    static Heading heading(bool downloadDeferred, VoiceModelPreparationPhase phase);
    ui::View body(ui::Context& context) const;
};

// Where the app's presence lives: its picture in a fixed slot, what it is called and how to reach it.
struct OnboardingPresenceCard {
    static constexpr ui::Size slot{94, 58};
    static constexpr ui::Size barIconSize{24, 24};
    static constexpr std::string_view pictureIdentifier = "onboarding-presence-picture";

    PresenceStyle presence = PresenceStyle::drop;
    AppOrbStyle orbStyle = AppOrbStyle::light;

    static std::string label(PresenceStyle presence);
    // The artwork's frame, which follows the orb design; the bar icon has its own.
    static ui::Size pictureSize(PresenceStyle presence, AppOrbStyle orbStyle);
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
