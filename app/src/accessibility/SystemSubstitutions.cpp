#include "accessibility/SystemSubstitutions.hpp"

#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Platform.hpp"

#include <array>
#include <map>
#include <set>
#include <utility>

namespace marlet {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> preferences{{
    {"NSAutomaticSpellingCorrectionEnabled", "spelling correction"},
    {"NSAutomaticCapitalizationEnabled", "capitalization"},
    {"NSAutomaticPeriodSubstitutionEnabled", "double-space period"},
    {"NSAutomaticQuoteSubstitutionEnabled", "smart quotes"},
    {"NSAutomaticDashSubstitutionEnabled", "smart dashes"},
}};

// Kept for the life of the process; main thread only.
struct Memory {
    std::map<std::string, bool> verdicts; // application key -> substitutions apply
    std::set<std::string> logged;
};

Memory& substitutionMemory() {
    return platform::Platform::current().shared<Memory>();
}

bool carriesOwnTextStack(const std::vector<std::string>& frameworks) {
    for (const auto& entry : frameworks) {
        if (entry.contains("Electron Framework") || entry.contains("Chromium") || entry.contains("CEF") ||
            entry.starts_with("Qt")) {
            return true;
        }
    }
    return false;
}

} // namespace

bool SystemSubstitutions::appliesTo(const std::optional<platform::RunningApplication>& application) {
    if (!application || !application->bundlePath) {
        return true;
    }
    std::string key = application->bundleIdentifier.value_or(*application->bundlePath);
    auto& verdicts = substitutionMemory().verdicts;
    if (auto cached = verdicts.find(key); cached != verdicts.end()) {
        return cached->second;
    }
    auto contents = platform::Desktop::current().workspace().bundleContents(*application->bundlePath);
    bool applies = !carriesOwnTextStack(contents ? contents->frameworks : std::vector<std::string>{});
    verdicts[key] = applies;
    Log::write("env/substitutions: " + application->localizedName.value_or(key) + " " +
               (applies ? "uses system text input — macOS substitutions apply here"
                        : "carries its own text stack — system substitutions do not apply here"));
    return applies;
}

std::optional<bool> SystemSubstitutions::preference(std::string_view key,
                                                    const std::optional<std::string>& bundleID) {
    if (bundleID) {
        auto domain = platform::Defaults::foreign(*bundleID);
        if (auto value = domain ? domain->boolValue(key) : std::nullopt) {
            return value;
        }
    }
    return platform::Defaults::standard().boolValue(key);
}

std::string SystemSubstitutions::summary(const std::optional<std::string>& bundleID) {
    std::string text;
    for (const auto& [key, label] : preferences) {
        auto value = preference(key, bundleID);
        text += text.empty() ? "" : ", ";
        text += std::string(label) + ": " + (!value ? "default" : *value ? "on" : "off");
    }
    return text;
}

void SystemSubstitutions::log(const std::optional<std::string>& bundleID, std::string_view label) {
    if (!substitutionMemory().logged.insert(bundleID.value_or(std::string(label))).second) {
        return;
    }
    Log::write("env/substitutions: " + summary(bundleID) + " [" + std::string(label) + "]");
}

} // namespace marlet
