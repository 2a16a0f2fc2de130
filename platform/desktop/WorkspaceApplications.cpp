// The installed applications and the icons of files.

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Files.hpp"

#include <mutex>

namespace marlet::platform {

// Installing an identifier that is already present replaces its path, so the last call wins.
void Workspace::installApplication(std::string bundleIdentifier, std::string bundlePath) {
    std::lock_guard lock(desktop_.modelMutex());
    installed_[std::move(bundleIdentifier)] = std::move(bundlePath);
}

// The path is copied out while the model mutex is held, so the caller's string stays valid when
// the map changes later.
std::optional<std::string> Workspace::urlForApplication(std::string_view bundleIdentifier) const {
    std::lock_guard lock(desktop_.modelMutex());
    auto it = installed_.find(bundleIdentifier);
    return it == installed_.end() ? std::nullopt : std::optional(it->second);
}

// Without a readable bundle or a CFBundleIconFile entry the name stays "AppIcon", and the lookup
// still goes on.
std::optional<std::filesystem::path> Workspace::iconForFile(const std::string& path) const {
    std::string name = "AppIcon";
    if (auto contents = bundleContents(path)) {
        if (auto named = contents->info.find("CFBundleIconFile"); named != contents->info.end()) {
            name = named->second;
        }
    }
    // "AppIcon" becomes "AppIcon.png", while "Editor.icns" keeps its own extension.
    if (std::filesystem::path(name).extension().empty()) {
        name += ".png";
    }
    std::filesystem::path icon = std::filesystem::path(path) / "Contents" / "Resources" / name;
    // The path as given wins over its system counterpart; a folder with the icon's name is passed
    // over.
    for (const auto& candidate : {icon, Files::systemPath(icon)}) {
        if (Files::exists(candidate) && !Files::isDirectory(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace marlet::platform
