#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/ui/View.hpp"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace marlet {

namespace ui = platform::ui;

// One key of the drawn keyboard: its virtual key code, the legend printed on it, its width in key
// units (a letter key is one) and whether it is a half-height arrow key.
struct OnboardingKeycap {
    std::int64_t code = 0;
    std::string legend;
    double units = 1;
    bool half = false;

    bool operator==(const OnboardingKeycap&) const = default;
};

// The lower three rows of a Mac keyboard in which the keys of a shortcut glow amber; while the
// caller says the shortcut is held, those keys sink and turn amber-brown. It shows what it is
// given and reads no keys itself. It is laid out left to right in every interface language, its top
// fades out, and it reads as one element named by the shortcut.
struct OnboardingKeyboard {
    static constexpr double keyUnit = 52;
    static constexpr double keyGap = 7;
    static constexpr double halfKeyHeight = (keyUnit - 3) / 2;
    static constexpr std::int64_t upArrow = 126;
    static const OnboardingKeycap downArrow;

    ShortcutBinding binding;
    bool pressed = false;
    bool dark = false;

    // Top to bottom; the down arrow sits under the up arrow outside the rows.
    static const std::array<std::vector<OnboardingKeycap>, 3>& rows();
    static double keyWidth(double units) { return units * (keyUnit + keyGap) - keyGap; }
    // The keys lit for a binding: a lone modifier's own key, or a key and the left-hand keys of its
    // modifiers.
    static std::set<std::int64_t> highlightedCodes(const ShortcutBinding& binding);

    ui::View body() const;
    bool operator==(const OnboardingKeyboard&) const = default;
};

} // namespace marlet
