/*
 * Locates an application or flat bundle on disk, loads its Info.json and builds paths to its
 * executable, resources, helpers and frameworks. open() does the loading, and containing() finds
 * the folder for an executable and passes it to open(). The running program's bundle lives in a
 * MainBundle held by the current Platform; if its Info.json fails to load, an empty dictionary is
 * used and the error is kept beside it. Path names taken from callers or from the dictionary are
 * checked by leavesFolder() before they are joined to a bundle folder.
 */
#include "platform/foundation/Bundle.hpp"

#include "platform/runtime/Platform.hpp"

#include <unistd.h>

namespace marlet::platform {
namespace fs = std::filesystem;

// The main bundle of one platform, with the error that kept its Info dictionary empty, if any.
struct MainBundle {
    MainBundle() : MainBundle(Bundle::containing(runningExecutable())) {}
    // Moving the bundle out leaves `opened` still holding a value, so failureOf() can test it
    // afterwards and report no error. withoutInfo() is reached only when there is an error to
    // read.
    explicit MainBundle(std::expected<Bundle, BundleError> opened)
        : bundle(opened ? std::move(*opened) : Bundle::withoutInfo(opened.error())),
          error(failureOf(opened)) {}

    // Gives an empty path when the link cannot be read; containing() then yields a flat bundle
    // with an empty path.
    static fs::path runningExecutable() {
        std::error_code error;
        fs::path path = fs::read_symlink("/proc/self/exe", error);
        return error ? fs::path() : path;
    }
    static std::optional<BundleError> failureOf(const std::expected<Bundle, BundleError>& opened) {
        return opened ? std::nullopt : std::optional(opened.error());
    }

    Bundle bundle;
    std::optional<BundleError> error;
};

namespace {

constexpr std::size_t maximumInfoBytes = 1 << 20;

// Judges the text of the path without looking at the disk. Whole components are compared, so
// "a..b" is accepted while "a/../b" is refused even though it would stay inside.
bool leavesFolder(const fs::path& relative) {
    if (relative.is_absolute()) {
        return true;
    }
    for (const auto& part : relative) {
        if (part == "..") {
            return true;
        }
    }
    return false;
}

std::expected<Json, BundleError> readInfo(const fs::path& infoPath) {
    auto text = Files::read(infoPath, maximumInfoBytes);
    if (!text) {
        // Only a missing file counts as an empty dictionary; every other read failure is passed on
        // with the path.
        if (text.error().isNotFound()) {
            return Json::object();
        }
        return std::unexpected(BundleError{infoPath, text.error()});
    }
    auto info = parseJson(*text);
    if (!info) {
        return std::unexpected(BundleError{infoPath, info.error()});
    }
    // infoValue() and the other lookups use keys, so valid JSON such as an array or a number is
    // refused here, reported as a syntax error at position 0.
    if (!info->is_object()) {
        return std::unexpected(
            BundleError{infoPath, JsonError{JsonError::Kind::syntax, 0, "not a JSON object"}});
    }
    return std::move(*info);
}

} // namespace

std::string BundleError::message() const {
    if (const auto* file = std::get_if<FileError>(&cause)) {
        return file->message();
    }
    // A JsonError does not know its file, so the path is put in front here.
    return infoPath.string() + ": " + std::get<JsonError>(cause).message;
}

Bundle::Bundle(fs::path path, bool isApplication, Json info, std::optional<fs::path> executable)
    : path_(std::move(path)), isApplication_(isApplication), info_(std::move(info)),
      executable_(std::move(executable)) {}

std::expected<Bundle, BundleError> Bundle::open(const fs::path& path) {
    fs::path folder = path.lexically_normal();
    // "/x/Foo.app/" has an empty file name after normalising, and so no extension. Its parent path
    // is "/x/Foo.app", which is then recognised as an application.
    if (!folder.has_filename()) {
        folder = folder.parent_path();
    }
    // A flat bundle is made without touching the disk, so the folder need not exist.
    if (folder.extension() != ".app") {
        return Bundle(folder, false, Json::object(), std::nullopt);
    }
    auto info = readInfo(folder / "Contents" / "Info.json");
    if (!info) {
        return std::unexpected(info.error());
    }
    return Bundle(folder, true, std::move(*info), std::nullopt);
}

// For "/x/Foo.app/Contents/MacOS/foo" all three folder names match and "/x/Foo.app" is opened; for
// "/usr/bin/foo" it is "/usr/bin". The executable is then recorded as the fallback for
// executablePath().
std::expected<Bundle, BundleError> Bundle::containing(const fs::path& executable) {
    fs::path macos = executable.parent_path();
    fs::path contents = macos.parent_path();
    bool inApplication = macos.filename() == "MacOS" && contents.filename() == "Contents" &&
                         contents.parent_path().extension() == ".app";
    auto bundle = open(inApplication ? contents.parent_path() : macos);
    if (bundle) {
        bundle->executable_ = executable;
    }
    return bundle;
}

// The error's path is "<folder>/Contents/Info.json", so two steps up give the bundle folder. It is
// an application for certain, because open() reads an Info.json for no other kind.
Bundle Bundle::withoutInfo(const BundleError& error) {
    fs::path folder = error.infoPath.parent_path().parent_path();
    return Bundle(folder, true, Json::object(), std::nullopt);
}

// The reference points into the MainBundle that the current platform holds, so it must not outlive
// that object.
const Bundle& Bundle::main() {
    return Platform::current().shared<MainBundle>().bundle;
}

std::optional<BundleError> Bundle::mainError() {
    return Platform::current().shared<MainBundle>().error;
}

// The new bundle is installed only after it opened, so a failure leaves the main bundle and
// mainError() as they were.
std::expected<void, BundleError> Bundle::setMain(const fs::path& path) {
    auto bundle = open(path);
    if (!bundle) {
        return std::unexpected(bundle.error());
    }
    Platform::current().install(std::make_shared<MainBundle>(std::move(bundle)));
    return {};
}

fs::path Bundle::contents() const {
    return path_ / "Contents";
}

// The dictionary's name wins over the recorded executable. A missing, empty or folder-leaving name
// falls back to the latter, which is empty for a bundle made by open(). The path is not checked
// for existence.
std::optional<fs::path> Bundle::executablePath() const {
    if (isApplication_) {
        if (auto name = jsonString(info_, "CFBundleExecutable");
            name && !name->empty() && !leavesFolder(*name)) {
            return contents() / "MacOS" / *name;
        }
    }
    return executable_;
}

fs::path Bundle::resourcesPath() const {
    return isApplication_ ? contents() / "Resources" : path_;
}

fs::path Bundle::helpersPath() const {
    return isApplication_ ? contents() / "Helpers" : path_;
}

fs::path Bundle::frameworksPath() const {
    return isApplication_ ? contents() / "Frameworks" : path_;
}

std::optional<fs::path> Bundle::resource(std::string_view name, std::string_view extension,
                                         std::string_view subfolder) const {
    if (name.empty()) {
        return std::nullopt;
    }
    std::string file(name);
    if (!extension.empty()) {
        file += ".";
        file += extension;
    }
    // Joining an absolute name would discard the subfolder, so the check below looks at the joined
    // path and thereby covers both parts. For "icon", "png" and "img" it is "img/icon.png".
    fs::path relative = fs::path(subfolder) / file;
    if (leavesFolder(relative)) {
        return std::nullopt;
    }
    fs::path candidate = resourcesPath() / relative;
    return Files::exists(candidate) ? std::optional(candidate) : std::nullopt;
}

// The pointer refers into this bundle's dictionary and is valid only as long as the bundle is.
const Json* Bundle::infoValue(std::string_view key) const {
    auto it = info_.find(key);
    return it == info_.end() ? nullptr : &*it;
}

std::optional<std::string> Bundle::bundleIdentifier() const {
    return jsonString(info_, "CFBundleIdentifier");
}

} // namespace marlet::platform
