/*
 * Derives the names, URL scheme and folders of the running build from the main bundle's
 * identifier. Queries about the running build go through current(), which builds a new Runtime, so
 * nothing is cached here.
 */
#include "common/AppIdentity.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"

#include <algorithm>

namespace marlet::AppIdentity {

Runtime::Runtime(const std::optional<std::string>& identifier) {
    // Takes an exact match. A missing identifier, "com.marlet.dev" or an unknown one gets the
    // product's values, so bundleIdentifier may differ from the argument.
    isLocal = identifier == localBundleIdentifier;
    name = std::string(isLocal ? localName : productName);
    executable = std::string(isLocal ? localExecutable : productName);
    bundleIdentifier = std::string(isLocal ? localBundleIdentifier : appBundleIdentifier);
    callbackURLScheme = isLocal ? std::string(localCallbackURLScheme) : "marlet";
    supportDirectoryName = name;
    logDirectoryName = name;
}

std::optional<std::string> mainBundleIdentifier() {
    return platform::Bundle::main().bundleIdentifier();
}

Runtime current() {
    return Runtime(mainBundleIdentifier());
}

bool isLocal() {
    return current().isLocal;
}

std::string callbackURLScheme() {
    return current().callbackURLScheme;
}

std::string directoryName() {
    return current().supportDirectoryName;
}

std::string supportDirectoryName() {
    return directoryName();
}

// A missing identifier is not a known one.
bool isKnownBundleIdentifier(const std::optional<std::string>& identifier) {
    return identifier &&
           std::ranges::find(knownBundleIdentifiers, *identifier) != std::end(knownBundleIdentifiers);
}

std::string showPreferencesNotificationName() {
    return std::string(isLocal() ? localBundleIdentifier : appBundleIdentifier) + ".showPrefs";
}

// For the local build this ends in "/Library/Application Support/Marlet Local". The path is only
// composed; no folder is created.
std::string supportDirectory() {
    return platform::Files::home().string() + "/Library/Application Support/" + supportDirectoryName();
}

} // namespace marlet::AppIdentity
