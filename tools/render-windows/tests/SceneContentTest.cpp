/*
 * Finds scenes by name in the full scene list, lays each one out on the test's clock and checks
 * the texts, positions and enabled state of its nodes, without comparing pixels. Each test sets up
 * the strings and the scene bundle, adds all scenes, lays out the ones it wants through one shared
 * helper, and finally releases what is bound to the platform. The first test pairs scene names
 * with checks of their own; the second asks the same question of several scenes over a bundle it
 * makes itself.
 */
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/ViewBlueprint.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/TestFiles.hpp"
#include "tools/render-windows/SceneList.hpp"
#include "tools/render-windows/SceneStrings.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

class SceneContentTest : public testing::AppTest {
protected:
    static std::string textOf(const ui::Node& node) { return node.blueprint().textContent(node); }
    // Gives the first match in findAll's order, or null when no text begins with start, so callers
    // must check the result before using it.
    static ui::Node* textStarting(ui::Node& root, std::string_view start) {
        const std::vector<ui::Node*> found =
            ui::findAll(root, [&](const ui::Node& n) { return textOf(n).starts_with(start); });
        return found.empty() ? nullptr : found.front();
    }
    // The scene laid out as the tool draws it: settled, and scrolled where it asks.
    std::unique_ptr<ui::ImageRenderer> laidOut(const Scene& scene) {
        ui::Environment environment;
        environment.colorScheme = scene.scheme;
        auto renderer = std::make_unique<ui::ImageRenderer>(scene.view(), environment);
        // Work that the first layout puts on the clock runs next, and the second layout places
        // whatever that work changed. With a single layout, the checks could read frames from
        // before the scene settled.
        renderer->graph().layout({scene.size.width, scene.size.height});
        clock.runUntilIdle();
        renderer->graph().layout({scene.size.width, scene.size.height});
        if (scene.scrolledTo) {
            // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function
            // that returns a value. A failed scroll is recorded and the scene is still laid out.
            EXPECT_TRUE(scrollToMiddle(renderer->graph(), *scene.scrolledTo));
            // Laid out once more so that the frames the checks read are those after the scroll.
            renderer->graph().layout({scene.size.width, scene.size.height});
        }
        return renderer;
    }
};

// What a scene shows is what a person can believe: the whole of a card, a presence below the fold in
// sight, a recording's running time beside its live lines, a choice that names what it holds, a
// model's status beside its button.
TEST_F(SceneContentTest, ScenesShowTheirStatesWholeAndConsistent) {
    useRepositoryStrings();
    ASSERT_EQ(useSceneBundle(builtBundle(), home() / "scenes"), std::nullopt);
    SceneList scenes;
    addAllScenes(scenes, clockPtr);
    using Check = std::function<void(ui::Node&, ui::Size)>;
    // An ASSERT inside a check returns from that lambda alone, so the remaining cases still run
    // after one fails.
    const auto wholeCard = [](ui::Node& root, ui::Size size) {
        const ui::Node* quit = ui::findByIdentifier(root, "quick-panel-quit");
        ASSERT_NE(quit, nullptr);
        EXPECT_LE(quit->frame().maxY(), size.height) << "the footer within the picture";
    };
    // A bottom corner's presence stands on the screen preview's bottom edge, below the page's fold.
    const auto presenceInSight = [](ui::Node& root, ui::Size size) {
        const ui::Node* preview = ui::findByIdentifier(root, "screen-preview");
        const ui::Node* presence = ui::findByIdentifier(root, "screen-preview-orb");
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(presence, nullptr);
        // Both edges are needed: scrolling too far would push the top above 0, and too little
        // would leave the bottom past the picture's height.
        EXPECT_GE(preview->frame().minY(), 0) << "the whole screen in the picture";
        EXPECT_LE(preview->frame().maxY(), size.height) << "its bottom edge in the picture";
        EXPECT_LE(presence->frame().maxY(), size.height);
    };
    const std::pair<std::string, Check> cases[] = {
        {"quick-panel-full-light", wholeCard},
        {"quick-panel-notices", wholeCard},
        {"quick-panel-developer-footer", wholeCard},
        {"settings-window-appearance-dropBottomLeft-water", presenceInSight},
        {"settings-window-appearance-dropBottomRight-water-dark", presenceInSight},
        {"settings-window-appearance-dropBottomRight-light", presenceInSight},
        {"meetings-window-live",
         [](ui::Node& root, ui::Size) {
             EXPECT_NE(ui::findByText(root, "recording · 12 min"), nullptr) << "twelve minutes into the call";
             EXPECT_NE(ui::findByIdentifier(root, "meetings-live-lines"), nullptr)
                 << "its lines in the detail";
         }},
        {"settings-window-rail-expanded",
         [](ui::Node& root, ui::Size) {
             const ui::Node* automatic = textStarting(root, "Automatic · ");
             ASSERT_NE(automatic, nullptr);
             // Sizes are in bytes on both sides. The prefix takes 13, as the middle dot is two
             // bytes in UTF-8, so a label with nothing after the prefix is 13 against 13 and
             // fails.
             EXPECT_GT(textOf(*automatic).size(), std::string("Automatic · ").size()) << "names its model";
         }},
        {"model-sheet",
         [](ui::Node& root, ui::Size) {
             const ui::Node* status = ui::findByText(root, "Model not ready");
             const ui::Node* below = textStarting(root, "Could not delete the model.");
             ASSERT_NE(status, nullptr);
             ASSERT_NE(below, nullptr);
             // The status must end at or above the line where the failure text starts, so the two
             // may touch but not overlap.
             EXPECT_LE(status->frame().maxY(), below->frame().minY())
                 << "the half-downloaded model's status in sight, beside its button";
         }},
    };
    for (const auto& [name, check] : cases) {
        SCOPED_TRACE(name);
        const Scene* scene = scenes.find(name);
        ASSERT_NE(scene, nullptr);
        // The renderer owns the node tree, so it has to stay alive while the check reads the
        // nodes.
        const auto renderer = laidOut(*scene);
        check(*renderer->graph().root(), scene->size);
    }
    PlatformBound::releaseAll();
}

// A build that bundled no live-typing runtime (one that built only this tool) draws the live-typing
// model's Download button as a whole build does: one to press.
TEST_F(SceneContentTest, TheModelDownloadIsOfferedWhateverTheBuildBundled) {
    // A bundle with only an Info.json and an empty NativePilot folder stands in for the partial
    // build, so the result does not depend on what the build running the test has bundled.
    const std::filesystem::path partial = home() / "partial" / "Marlet.app";
    testing::writeFile(partial / "Contents" / "Info.json", R"({"CFBundleIdentifier": "com.marlet"})");
    std::filesystem::create_directories(partial / "Contents" / "Frameworks" / "NativePilot");
    useRepositoryStrings();
    ASSERT_EQ(useSceneBundle(partial, home() / "scenes"), std::nullopt);
    SceneList scenes;
    addAllScenes(scenes, clockPtr);
    for (const char* name :
         {"settings-controls-dictation-download-light", "settings-controls-dictation-download-dark",
          "settings-window-dictation-toggle", "settings-window-dictation-toggle-dark"}) {
        SCOPED_TRACE(name);
        const Scene* scene = scenes.find(name);
        ASSERT_NE(scene, nullptr);
        const auto renderer = laidOut(*scene);
        const ui::Node* download = ui::findByText(*renderer->graph().root(), "Download");
        ASSERT_NE(download, nullptr);
        // Finding the text alone would also pass for a greyed-out button; the enabled state in the
        // node's environment tells the two apart.
        EXPECT_TRUE(download->environment().isEnabled);
    }
    PlatformBound::releaseAll();
}

} // namespace
} // namespace marlet::tools
