#pragma once

#include "common/InterfaceText.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// What the permissions step says about privacy: its notes, looked up in the interface language at
// every read, and the vendor's privacy page, a build setting of the bundle's Info dictionary.
namespace OnboardingPrivacyCopy {

inline constexpr std::string_view privacyPageKey = "privacyPageAddress";

struct Note {
    std::string id;
    std::string symbol;
    InterfaceText text;
    bool operator==(const Note&) const = default;
};

std::vector<Note> notes();
std::string moreTitle();

// The bundle's address, read once.
const std::optional<std::string>& privacyURL();
// `configured` when it is an https address with a host; otherwise none, and a log line saying so.
std::optional<std::string> pageFrom(const std::optional<std::string>& configured);

} // namespace OnboardingPrivacyCopy

// The permissions step's column, and the notes' spacings, in points.
namespace OnboardingPrivacyLayout {
inline constexpr double columnWidth = 354;
inline constexpr double headingSize = 34;
inline constexpr double columnSpacing = 22;
inline constexpr double iconWidth = 18;
inline constexpr double iconGap = 8;
inline constexpr double noteSpacing = 9;
} // namespace OnboardingPrivacyLayout

} // namespace marlet
