// render-windows OUTDIR [SCENE...]: draws the named scenes (all when none is named) to OUTDIR/SCENE.png
// at their exact pixel sizes; --list prints the scene names. Time stands still on a manual clock, so
// every run draws the same pixels.
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "tools/render-windows/SceneList.hpp"
#include "tools/stats-fixture/StatsFixture.hpp"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace marlet;

namespace {

bool render(const tools::Scene& scene, const std::filesystem::path& folder) {
    platform::ui::Environment environment;
    environment.colorScheme = scene.scheme;
    platform::ui::ImageRenderer renderer(scene.view(), environment);
    platform::ui::Bitmap bitmap = renderer.render(scene.size, scene.scale, scene.background);
    if (scene.settles) {
        bitmap = renderer.render(scene.size, scene.scale, scene.background);
    }
    std::filesystem::path file = folder / (scene.name + ".png");
    if (!bitmap.writePng(file.string())) {
        std::fprintf(stderr, "render-windows: cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("%s %dx%d\n", file.c_str(), bitmap.width(), bitmap.height());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The statistics scenes show the fixture's current month, on its 16th.
    platform::Platform platform(
        std::make_shared<platform::ManualClock>(1000.0, tools::StatsFixture::defaultNow()));
    platform::Desktop::current();
    tools::SceneList scenes;
    tools::addDemoScenes(scenes);
    tools::addAppScenes(scenes);
    tools::addStatsScenes(scenes);
    tools::addUpdateScenes(scenes);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--list") {
        for (const auto& scene : scenes.scenes()) {
            std::printf("%s\n", scene.name.c_str());
        }
        return 0;
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: render-windows OUTDIR [SCENE...] | --list\n");
        return 2;
    }
    std::filesystem::path folder = args[0];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    if (args.size() == 1) {
        for (const auto& scene : scenes.scenes()) {
            ok = render(scene, folder) && ok;
        }
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const tools::Scene* scene = scenes.find(args[i]);
        if (!scene) {
            std::fprintf(stderr, "render-windows: no scene %s\n", args[i].c_str());
            ok = false;
            continue;
        }
        ok = render(*scene, folder) && ok;
    }
    return ok ? 0 : 1;
}
