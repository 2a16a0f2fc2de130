// render-windows OUTDIR [SCENE...]: draws the named scenes (all when none is named) to OUTDIR/SCENE.png
// at their exact pixel sizes; --list prints the scene names. Time moves only on a manual clock, as far
// as a scene asks, so every run draws the same pixels. With --redrawn each picture is, once drawn,
// drawn again over itself in parts, as a window draws only what changed: the same pixels unless
// some drawing depends on where the part it is drawn for ends. Each run keeps what the scenes store
// in a home of its own, so runs at once draw the same pictures.
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/TitleBarButtons.hpp"
#include "platform/ui/TreeDrawing.hpp"
#include "platform/ui/render/BackingStore.hpp"
#include "tools/common/ProgramUsage.hpp"
#include "tools/render-windows/RunHome.hpp"
#include "tools/render-windows/SceneList.hpp"
#include "tools/render-windows/SceneStrings.hpp"
#include "tools/stats-fixture/StatsFixture.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace marlet;

namespace {

namespace ui = platform::ui;

// The picture drawn again over itself in two passes, each within every other of sixteen bands of
// rows, with room between them: each band ends inside whatever is drawn across it.
ui::Bitmap redrawnInParts(const tools::Scene& scene, ui::ImageRenderer& renderer) {
    std::optional<ui::Rgba> fill;
    if (scene.background) {
        fill = renderer.graph().environment().resolve(*scene.background);
    }
    const auto drawing = [&](ui::Canvas& canvas) { ui::drawTree(*renderer.graph().root(), canvas, fill); };
    ui::BackingStore store;
    (void)store.draw(scene.size, scene.scale, drawing);
    ui::Bitmap bitmap = store.draw(scene.size, scene.scale, drawing);
    const double bandHeight = bitmap.height() / 16.0, gap = 10;
    for (int pass = 0; pass < 2; ++pass) {
        for (int band = pass; band < 16; band += 2) {
            store.invalidate({0, band * bandHeight + gap, static_cast<double>(bitmap.width()),
                              (band + 1) * bandHeight - gap});
        }
        bitmap = store.draw(scene.size, scene.scale, drawing);
    }
    return bitmap;
}

// How the scenes are drawn: again in parts, and in a language of the caller's instead of each one's own.
struct Drawing {
    bool redrawn = false;
    std::optional<std::string> language;
};

std::optional<ui::Bitmap> draw(const tools::Scene& scene, platform::ManualClock& clock, const Drawing& how) {
    platform::Environment::current().set("MARLET_UI_LANGUAGE_OVERRIDE",
                                         how.language.value_or(scene.language));
    if (scene.picture) {
        return scene.picture();
    }
    platform::ui::Environment environment;
    environment.colorScheme = scene.scheme;
    platform::ui::ImageRenderer renderer(scene.view(), environment);
    platform::ui::Bitmap bitmap = renderer.render(scene.size, scene.scale, scene.background);
    if (scene.settles) {
        bitmap = renderer.render(scene.size, scene.scale, scene.background);
    }
    if (scene.scrolledTo) {
        if (!tools::scrollToMiddle(renderer.graph(), *scene.scrolledTo)) {
            std::fprintf(stderr, "render-windows: no %s in a scroll view\n", scene.scrolledTo->c_str());
            return std::nullopt;
        }
        bitmap = renderer.render(scene.size, scene.scale, scene.background);
    }
    if (scene.elapsed > 0) {
        clock.advance(scene.elapsed);
        bitmap = renderer.render(scene.size, scene.scale, scene.background);
    }
    if (how.redrawn) {
        bitmap = redrawnInParts(scene, renderer);
    }
    if (scene.chrome) {
        platform::ui::TitleBarButtons::drawOver(bitmap, *scene.chrome, scene.size, environment, scene.scale);
    }
    return bitmap;
}

bool render(const tools::Scene& scene, const std::filesystem::path& folder, platform::ManualClock& clock,
            const Drawing& how) {
    const std::optional<platform::ui::Bitmap> bitmap = draw(scene, clock, how);
    if (!bitmap) {
        return false;
    }
    std::filesystem::path file = folder / (scene.name + ".png");
    if (!bitmap->writePng(file.string())) {
        std::fprintf(stderr, "render-windows: cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("%s %dx%d\n", file.c_str(), bitmap->width(), bitmap->height());
    return true;
}

// A platform on a manual clock, which it gives, with the scenes' bundle made in `home`: the statistics
// scenes show the fixture's current month, on its 16th.
std::shared_ptr<platform::ManualClock> startPlatform(std::optional<platform::Platform>& platform,
                                                     const std::filesystem::path& home) {
    tools::PlatformBound::releaseAll();
    platform.reset();
    auto clock = std::make_shared<platform::ManualClock>(1000.0, tools::StatsFixture::defaultNow());
    platform.emplace(clock);
    platform::Desktop::current();
    tools::useRepositoryStrings();
    if (const auto problem = tools::useSceneBundle(tools::builtBundle(), home / "bundle")) {
        std::fprintf(stderr, "render-windows: %s\n", problem->c_str());
    }
    return clock;
}

} // namespace

int main(int argc, char** argv) {
    const tools::ProgramUsage usage(
        "usage: render-windows [--redrawn] [--language CODE] OUTDIR [SCENE...]\n"
        "       render-windows --list\n"
        "Renders the named scenes (every scene when none is named) as PNG files into OUTDIR.\n"
        "--redrawn: each picture is drawn again over itself in parts, as a window draws what changed.\n"
        "--language CODE: each scene is drawn in the interface language CODE (\"ru\", \"en\") instead of\n"
        "its own.\n");
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    const tools::RunHome home;
    if (home.path().empty()) {
        std::fprintf(stderr, "render-windows: cannot make a home of its own in %s\n",
                     platform::Files::temporaryDirectory().c_str());
        return 1;
    }
    std::optional<platform::Platform> platform;
    const auto clock = startPlatform(platform, home.path());
    tools::SceneList scenes;
    tools::addAllScenes(scenes, clock);
    std::vector<std::string> args(argv + 1, argv + argc);
    Drawing how;
    how.redrawn = !args.empty() && args[0] == "--redrawn";
    if (how.redrawn) {
        args.erase(args.begin());
    }
    if (args.size() >= 2 && args[0] == "--language") {
        how.language = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (!how.redrawn && !how.language && args.size() == 1 && args[0] == "--list") {
        for (const auto& scene : scenes.scenes()) {
            std::printf("%s\n", scene.name.c_str());
        }
        return 0;
    }
    if (args.empty() || std::ranges::any_of(args, tools::ProgramUsage::isOption)) {
        return usage.refuse();
    }
    std::filesystem::path folder = args[0];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    std::vector<const tools::Scene*> chosen;
    if (args.size() == 1) {
        for (const auto& scene : scenes.scenes()) {
            chosen.push_back(&scene);
        }
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const tools::Scene* scene = scenes.find(args[i]);
        if (!scene) {
            std::fprintf(stderr, "render-windows: no scene %s\n", args[i].c_str());
            ok = false;
            continue;
        }
        chosen.push_back(scene);
    }
    for (const tools::Scene* scene : chosen) {
        if (!scene->ownPlatform) {
            ok = render(*scene, folder, *clock, how) && ok;
        }
    }
    for (const tools::Scene* scene : chosen) {
        if (scene->ownPlatform) {
            const auto own = startPlatform(platform, home.path());
            ok = render(*scene, folder, *own, how) && ok;
        }
    }
    tools::PlatformBound::releaseAll();
    return ok ? 0 : 1;
}
