#pragma once

#include "platform/foundation/Defaults.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The person's choice of interface language.
namespace AppLanguage {

inline constexpr std::string_view defaultsKey = "marlet.interfaceLanguage";
// Posted when a stored choice changes the interface language: what was made in the one before (the
// status menu) is made again.
inline constexpr std::string_view changedNotification = "AppLanguage.changed";
inline constexpr std::string_view systemCode = "system";

struct Choice {
    std::string code;
    std::string fallbackName;
    bool available = false;

    std::string title() const;
    bool operator==(const Choice&) const = default;
};

const std::vector<Choice>& allChoices();
// The available choices without the system choice.
std::vector<Choice> choices();

std::string current();
std::string current(const platform::Defaults& defaults);
bool store(std::string_view code, platform::Defaults& defaults);
bool select(std::string_view code, platform::Defaults& defaults);
std::string nativeName(std::string_view code);

// The stored choice as it was before the first change in this process.
std::string launchSelection();
void setLaunchSelection(std::string code);

} // namespace AppLanguage

// Right-to-left layout of the interface.
namespace RTL {
inline constexpr std::string_view languages[] = {"ar", "he", "fa", "ur", "ps", "sd", "ckb", "yi", "dv"};
// A Bool that, when set, decides the direction whatever the language.
inline constexpr std::string_view forcedKey = "forceRTL";
bool isActive();
} // namespace RTL

} // namespace marlet
