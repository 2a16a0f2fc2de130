/*
 * Finds PNG pictures in the bundle by name, decodes them on request or ahead of time, and passes
 * on the status icon made by a registered function. Direct reads and read-ahead both get their
 * path from pathOf, so they name the same picture to PictureFiles. The maker is held in state
 * shared through the current Platform, so barIcon yields null until setBarIconMaker has run.
 */
#include "presence/MarletPreviewArtwork.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/PictureFiles.hpp"

#include <array>

namespace marlet::MarletPreviewArtwork {
namespace {

struct PreviewNames {
    PresenceStyle placement;
    const char* water;
    const char* lightOnLight;
    const char* lightOnDark;
};

constexpr std::array<PreviewNames, 3> previewNames{{
    {PresenceStyle::drop, "marlet-water-top", "marlet-light-native-light-transparent",
     "marlet-light-native-dark"},
    {PresenceStyle::dropBottomLeft, "marlet-water-left", "marlet-light-left-transparent",
     "marlet-light-left-dark"},
    {PresenceStyle::dropBottomRight, "marlet-water-right", "marlet-light-right-transparent",
     "marlet-light-right-dark"},
}};

struct PreviewBarIcon {
    BarIconMaker maker;
};

std::optional<std::string> pathOf(std::string_view name) {
    // Checked before main() is used; callers then get the same empty result as for a missing
    // picture.
    if (platform::Bundle::mainError()) {
        return std::nullopt;
    }
    const auto path = platform::Bundle::main().resource(name, "png", folder);
    return path ? std::optional(path->string()) : std::nullopt;
}

} // namespace

std::shared_ptr<const platform::ui::Bitmap> image(std::string_view name) {
    const std::optional<std::string> path = pathOf(name);
    return path ? platform::ui::PictureFiles::read(*path) : nullptr;
}

void readAheadPresenceImages() {
    for (const PreviewNames& row : previewNames) {
        for (const char* name : {row.water, row.lightOnLight}) {
            if (const std::optional<std::string> path = pathOf(name)) {
                platform::ui::PictureFiles::readAhead(*path);
            }
        }
    }
}

std::optional<std::string> presenceImageName(bool water, PresenceStyle placement, bool dark) {
    for (const auto& row : previewNames) {
        if (row.placement == placement) {
            // Water is tested first, so dark has no effect on it: drop with water and dark both
            // true gives "marlet-water-top".
            return water ? row.water : dark ? row.lightOnDark : row.lightOnLight;
        }
    }
    // Reached for barIcon, which has no row in the table.
    return std::nullopt;
}

void setBarIconMaker(BarIconMaker maker) {
    platform::Platform::current().shared<PreviewBarIcon>().maker = std::move(maker);
}

std::shared_ptr<const platform::ui::Bitmap> barIcon() {
    // Looked up on each call, so a maker registered later takes over from the next call.
    const auto& maker = platform::Platform::current().shared<PreviewBarIcon>().maker;
    return maker ? maker() : nullptr;
}

} // namespace marlet::MarletPreviewArtwork
