#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The installable identities of the app (the app itself and the local build) and the identifiers
// it recognises as copies of itself. Everything about the running build is derived from the main
// bundle's identifier at the time of the call.
namespace AppIdentity {

inline constexpr std::string_view productName = "Marlet";
inline constexpr std::string_view appBundleIdentifier = "com.marlet";
inline constexpr std::string_view localName = "Marlet Local";
inline constexpr std::string_view localExecutable = "MarletLocal";
inline constexpr std::string_view localBundleIdentifier = "com.marlet.local";
inline constexpr std::string_view developerBundleIdentifier = "com.marlet.dev";
inline constexpr std::string_view localCallbackURLScheme = "marlet-local";
inline constexpr std::string_view makerBundleIdentifier = "com.torvane.marlet";
inline constexpr std::string_view formerName = "Veltane";
inline constexpr std::string_view formerBundleIdentifier = "com.local.veltane";
inline constexpr std::string_view knownBundleIdentifiers[] = {
    "com.marlet", "com.marlet.dev", "com.marlet.local", "com.torvane.marlet", "com.local.veltane"};

struct Runtime {
    std::string name;
    std::string executable;
    std::string bundleIdentifier;
    std::string callbackURLScheme;
    std::string supportDirectoryName;
    std::string logDirectoryName;
    bool isLocal = false;

    explicit Runtime(const std::optional<std::string>& bundleIdentifier);
    bool operator==(const Runtime&) const = default;
};

// The main bundle's identifier, if it has one.
std::optional<std::string> mainBundleIdentifier();

Runtime current();
bool isLocal();
std::string callbackURLScheme();
std::string directoryName();
std::string supportDirectoryName();
bool isKnownBundleIdentifier(const std::optional<std::string>& identifier);
std::string showPreferencesNotificationName();

// The app data folder: "~/Library/Application Support/<supportDirectoryName>".
std::string supportDirectory();

} // namespace AppIdentity
} // namespace marlet
