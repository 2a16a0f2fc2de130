/*
 * Names an application's technology through a chain of checks in which the first match wins. The
 * identifier is tested first, then the bundle's layout, its frameworks, its property list keys and
 * last its remaining folders. A bundle with a Contents folder but none of the marks ends as
 * native, while one that cannot be examined ends as unknown. The order is part of the result,
 * since one bundle can carry several marks.
 */
#include "feedback/FeedbackAppTechnology.hpp"

#include "feedback/FeedbackBundleInfo.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <vector>

namespace marlet::FeedbackAppTechnologies {
namespace {

namespace fs = std::filesystem;
using platform::Files;

// The closing dot keeps an identifier such as com.applepie.tool out, and lowercasing lets
// Com.Apple.Tool in.
bool isAppleID(std::string_view bundleID) {
    return platform::Text::lowercased(bundleID).starts_with("com.apple.");
}

// The last path component is not followed if it is a symbolic link, so a link whose target is gone
// still counts as present.
bool hasItem(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

std::vector<std::string> entries(const fs::path& folder) {
    auto names = Files::list(folder);
    return names ? *names : std::vector<std::string>{};
}

std::optional<FeedbackAppTechnology> frameworkTechnology(const fs::path& contents) {
    const auto frameworks = entries(contents / "Frameworks");
    const auto named = [&](std::string_view name) {
        return std::ranges::find(frameworks, name) != frameworks.end();
    };
    if (named("Electron Framework.framework")) {
        return FeedbackAppTechnology::electron;
    }
    if (named("Chromium Embedded Framework.framework")) {
        return FeedbackAppTechnology::chromium;
    }
    // A renamed Chromium framework is recognised by its resource file, in the versioned or the
    // flat layout. Electron must be tested before this loop, which would answer chromium for any
    // framework holding that file.
    for (const auto& name : frameworks) {
        const fs::path framework = contents / "Frameworks" / name;
        if (hasItem(framework / "Versions/Current/Resources/chrome_100_percent.pak") ||
            hasItem(framework / "Resources/chrome_100_percent.pak")) {
            return FeedbackAppTechnology::chromium;
        }
    }
    if (named("FlutterMacOS.framework")) {
        return FeedbackAppTechnology::flutter;
    }
    if (std::ranges::any_of(frameworks, [](const std::string& name) {
            return name.starts_with("Qt") && name.ends_with(".framework");
        })) {
        return FeedbackAppTechnology::qt;
    }
    return std::nullopt;
}

bool isJava(const fs::path& contents, const platform::Json& info) {
    // The mere presence of a folder or key is enough; its content is not looked at.
    if (hasItem(contents / "Java") || hasItem(contents / "runtime") || info.contains("JVMOptions") ||
        info.contains("JavaX")) {
        return true;
    }
    return std::ranges::any_of(entries(contents / "PlugIns"), [](const std::string& name) {
        return name.ends_with(".jdk") || name.ends_with(".jre");
    });
}

} // namespace

FeedbackAppTechnology detect(const std::optional<fs::path>& bundle,
                             const std::optional<std::string>& bundleID) {
    if (bundleID && isAppleID(*bundleID)) {
        return FeedbackAppTechnology::appleNative;
    }
    if (!bundle) {
        return FeedbackAppTechnology::unknown;
    }
    const fs::path contents = *bundle / "Contents";
    // Without Contents only the two wrapper items can still tell something, so the property list
    // is not read on this path.
    if (!hasItem(contents)) {
        return hasItem(*bundle / "Wrapper") || hasItem(*bundle / "WrappedBundle")
                   ? FeedbackAppTechnology::iosOnMac
                   : FeedbackAppTechnology::unknown;
    }
    const platform::Json info = FeedbackBundleInfo::read(*bundle);
    // The bundle's own identifier is consulted only when the caller gave none; a given identifier
    // that is not Apple's is not overruled here.
    if (!bundleID && !info.empty()) {
        const auto found = info.find("CFBundleIdentifier");
        if (found != info.end() && found->is_string() && isAppleID(found->get<std::string>())) {
            return FeedbackAppTechnology::appleNative;
        }
    }
    if (auto technology = frameworkTechnology(contents)) {
        return *technology;
    }
    // Catches an application that has Qt's platform plug-in but no Qt framework in its Frameworks
    // folder.
    if (hasItem(contents / "PlugIns/platforms/libqcocoa.dylib")) {
        return FeedbackAppTechnology::qt;
    }
    // Only the presence of the keys counts, so LSRequiresIPhoneOS set to false leads here too.
    if (info.contains("LSRequiresIPhoneOS") || info.contains("UIDeviceFamily")) {
        return FeedbackAppTechnology::catalyst;
    }
    if (isJava(contents, info)) {
        return FeedbackAppTechnology::java;
    }
    if (hasItem(contents / "MonoBundle")) {
        return FeedbackAppTechnology::dotnet;
    }
    return FeedbackAppTechnology::native;
}

} // namespace marlet::FeedbackAppTechnologies
