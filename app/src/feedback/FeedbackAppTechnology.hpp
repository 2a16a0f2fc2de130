#pragma once

#include "platform/foundation/RawValues.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// What an application is built with, told from its bundle identifier and the files inside its
// bundle alone: the application is never started or asked.
enum class FeedbackAppTechnology {
    appleNative,
    native,
    electron,
    chromium,
    catalyst,
    iosOnMac,
    qt,
    flutter,
    java,
    dotnet,
    unknown,
};

namespace FeedbackAppTechnologies {

inline constexpr platform::RawValues<FeedbackAppTechnology, 11> rawValues{{{
    {FeedbackAppTechnology::appleNative, "apple-native"},
    {FeedbackAppTechnology::native, "native"},
    {FeedbackAppTechnology::electron, "electron"},
    {FeedbackAppTechnology::chromium, "chromium"},
    {FeedbackAppTechnology::catalyst, "catalyst"},
    {FeedbackAppTechnology::iosOnMac, "ios-on-mac"},
    {FeedbackAppTechnology::qt, "qt"},
    {FeedbackAppTechnology::flutter, "flutter"},
    {FeedbackAppTechnology::java, "java"},
    {FeedbackAppTechnology::dotnet, "dotnet"},
    {FeedbackAppTechnology::unknown, "unknown"},
}}};

inline std::string_view rawValue(FeedbackAppTechnology technology) {
    return rawValues.rawValue(technology);
}

// File system errors count as absent items, so the worst answer is `native` or `unknown`.
FeedbackAppTechnology detect(const std::optional<std::filesystem::path>& bundle,
                             const std::optional<std::string>& bundleID);

} // namespace FeedbackAppTechnologies
} // namespace marlet
