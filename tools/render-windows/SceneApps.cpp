#include "tools/render-windows/SceneApps.hpp"

#include "layout/LayoutPerAppModes.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;

struct SceneIcon {
    const char* symbol;
    std::uint32_t top;
    std::uint32_t bottom;
};

// Without an `icon` the bundle is still made and installed, only with no picture in its resources.
struct SceneApp {
    const char* bundleID;
    const char* name;
    std::optional<SceneIcon> icon;
};

const SceneApp sceneApps[] = {
    {"com.apple.dt.Xcode", "Xcode", SceneIcon{"hammer", 0x4AA8FF, 0x1458C8}},
    {"com.figma.Desktop", "Figma", SceneIcon{"pencil", 0xA259FF, 0xF24E1E}},
    {"com.apple.Notes", "Notes", SceneIcon{"square.and.pencil", 0xFFD94A, 0xF2A900}},
    {"com.apple.mail", "Mail", SceneIcon{"paperplane", 0x5CC4FF, 0x1E6FE6}},
    {"com.apple.Terminal", "Terminal", std::nullopt},
};

// A square icon of the app's own: its symbol in white on a rounded gradient, 64 points at two pixels
// each.
bool drawIcon(const SceneIcon& icon, const fs::path& file) {
    const ui::Shape square = ui::Shape::roundedRectangle(14, ui::CornerStyle::continuous);
    ui::View face =
        ui::ZStack(ui::Alignment::center(),
                   {square.fill(ui::LinearGradient{
                        ui::Gradient::colors({ui::Color::hex(icon.top), ui::Color::hex(icon.bottom)}),
                        ui::UnitPoint::top(), ui::UnitPoint::bottom()}),
                    ui::Image::system(icon.symbol)
                        .font(ui::Font::system(34, ui::FontWeight::semibold))
                        .foreground(ui::Color::white())})
            .frame(64, 64);
    ui::ImageRenderer renderer(std::move(face));
    // 64 points at scale 2 make a file of 128 by 128 pixels.
    return renderer.render({64, 64}, 2).writePng(file.string());
}

// The bundles in their folder, made and installed once per platform.
void installApps() {
    // Doubles as the mark that the apps are installed: empty means the next call must do the work.
    static std::optional<fs::path> folder;
    if (!folder) {
        // The process number keeps runs that share a temporary folder out of each other's bundles.
        folder = platform::Files::temporaryDirectory() / ("marlet-scene-apps-" + std::to_string(::getpid()));
        for (const SceneApp& app : sceneApps) {
            const fs::path bundle = *folder / "Applications" / (std::string(app.name) + ".app");
            std::error_code error;
            fs::create_directories(bundle / "Contents" / "Resources", error);
            // A failed icon is reported and the app is installed all the same, so one bad drawing
            // does not stop the others.
            if (app.icon && !drawIcon(*app.icon, bundle / "Contents" / "Resources" / "AppIcon.png")) {
                std::fprintf(stderr, "render-windows: cannot draw the icon of %s\n", app.name);
            }
            platform::Desktop::current().workspace().installApplication(app.bundleID, bundle.string());
        }
        // Resetting `folder` matters as much as deleting the files: the installation belongs to
        // the platform being left, and with the mark still set the next one would have no apps.
        PlatformBound::add([] {
            std::error_code ignored;
            fs::remove_all(*folder, ignored);
            folder.reset();
        });
    }
}

} // namespace

std::vector<LayoutAppChoice> sceneAppChoices(const std::vector<std::pair<std::string, LayoutAppMode>>& apps) {
    // Must come before the loop, since each row is made from an installed bundle. The rows keep
    // the order of `apps`, repeats included.
    installApps();
    std::vector<LayoutAppChoice> choices;
    for (const auto& [bundleID, mode] : apps) {
        choices.push_back(LayoutPerAppModes::appChoice(bundleID, mode));
    }
    return choices;
}

} // namespace marlet::tools
