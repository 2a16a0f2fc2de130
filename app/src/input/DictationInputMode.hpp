#pragma once

#include "platform/foundation/Defaults.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// How the dictation key records: while it is held, or from one tap to the next.
class DictationInputMode {
public:
    enum Kind { hold, toggle };

    static constexpr std::string_view defaultsKey = "dictation.inputMode";

    constexpr DictationInputMode(Kind kind) : kind_(kind) {}
    constexpr operator Kind() const { return kind_; }

    std::string_view rawValue() const;
    // "hold" or "toggle", exactly; anything else is no mode.
    static std::optional<DictationInputMode> parse(std::string_view raw);

    // The stored setting; any value other than "toggle", and none, reads as hold.
    static DictationInputMode current();
    static DictationInputMode current(const platform::Defaults& defaults);
    static void store(platform::Defaults& defaults, DictationInputMode mode);

    // The mode a press acts in. A running recording keeps the mode it was started in, so neither
    // the setting nor the onboarding window can change how it ends.
    static DictationInputMode effective(bool settingIsToggle, bool recording, bool recordingStartedInToggle,
                                        bool onboardingWindowKeyAndActive);

private:
    Kind kind_;
};

} // namespace marlet
