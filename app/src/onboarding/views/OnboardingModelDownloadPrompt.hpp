#pragma once

#include "common/InterfaceText.hpp"
#include "platform/ui/Geometry.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

namespace ui = platform::ui;

// The question asked once before the first run downloads the streaming speech model: its texts, its
// window and the modal run that returns the person's answer.
namespace OnboardingModelDownloadPrompt {

inline constexpr ui::Size windowSize{640, 452};
inline constexpr std::string_view windowIdentifier = "onboarding-model-consent";

struct Copy {
    InterfaceText title;
    InterfaceText body;
    std::vector<InterfaceText> facts;
    InterfaceText consequence;
    InterfaceText download;
    InterfaceText later;

    bool operator==(const Copy&) const = default;
};

// The streaming model's download size as the download's progress writes it, unit and rounding alike
// ("680.9 MB", "500 KB" for a small one).
InterfaceText downloadSize();
// The texts in the interface language, looked up at every call.
Copy copy();
// Shows the card modally and returns true for download now, false for later. Main thread.
bool ask();

} // namespace OnboardingModelDownloadPrompt
} // namespace marlet
