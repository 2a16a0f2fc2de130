#pragma once

#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace marlet::platform {

// Why a bundle's Info dictionary could not be read.
struct BundleError {
    std::filesystem::path infoPath;
    std::variant<FileError, JsonError> cause; // unreadable file, or text that is not a JSON object

    std::string message() const;
};

// An application bundle: "<name>.app/Contents/{MacOS,Helpers,Frameworks,Resources,Info.json}". A
// program that is not inside one is a flat bundle: its own folder, with no Info dictionary.
class Bundle {
public:
    // The bundle at `path`: an ".app" folder, or any other folder as a flat bundle. A missing
    // Info.json is an empty Info dictionary; an unreadable or malformed one is an error.
    static std::expected<Bundle, BundleError> open(const std::filesystem::path& path);
    // The bundle that holds the executable at `executable`.
    static std::expected<Bundle, BundleError> containing(const std::filesystem::path& executable);

    // The running program's bundle, found from /proc/self/exe once per platform.
    static const Bundle& main();
    // Points the main bundle of the current platform at another folder (tests, test programs).
    static std::expected<void, BundleError> setMain(const std::filesystem::path& path);
    // Why the running program's Info dictionary is empty although its bundle has one.
    static std::optional<BundleError> mainError();

    const std::filesystem::path& bundlePath() const { return path_; }
    bool isApplication() const { return isApplication_; }
    // "Contents/MacOS/<CFBundleExecutable>", or the program itself when that is known.
    std::optional<std::filesystem::path> executablePath() const;
    std::filesystem::path resourcesPath() const;
    std::filesystem::path helpersPath() const;
    std::filesystem::path frameworksPath() const;

    // "<resources>/<subfolder>/<name>[.<extension>]" when it exists. Names that would leave the
    // resources folder ("..", absolute paths) find nothing.
    std::optional<std::filesystem::path> resource(std::string_view name, std::string_view extension = {},
                                                  std::string_view subfolder = {}) const;

    const Json& infoDictionary() const { return info_; }
    // The Info dictionary's value for `key`, or null when absent.
    const Json* infoValue(std::string_view key) const;
    std::optional<std::string> bundleIdentifier() const;

private:
    friend struct MainBundle;
    Bundle(std::filesystem::path path, bool isApplication, Json info,
           std::optional<std::filesystem::path> executable);

    // The bundle whose Info dictionary failed to load, with an empty one.
    static Bundle withoutInfo(const BundleError& error);
    std::filesystem::path contents() const;

    std::filesystem::path path_;
    bool isApplication_;
    Json info_;
    std::optional<std::filesystem::path> executable_;
};

} // namespace marlet::platform
