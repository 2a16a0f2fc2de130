#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/ViewBlueprint.hpp"
#include "tests/support/AppTest.hpp"
#include "tools/render-windows/SceneList.hpp"
#include "tools/render-windows/SceneStrings.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

class SceneContentTest : public testing::AppTest {
protected:
    static std::string textOf(const ui::Node& node) { return node.blueprint().textContent(node); }
    static ui::Node* textStarting(ui::Node& root, std::string_view start) {
        const std::vector<ui::Node*> found =
            ui::findAll(root, [&](const ui::Node& n) { return textOf(n).starts_with(start); });
        return found.empty() ? nullptr : found.front();
    }
};

// What a scene shows is what a person can believe: the whole of a card, a recording's running time
// beside its live lines, a choice that names what it holds, a model's status beside its button.
TEST_F(SceneContentTest, ScenesShowTheirStatesWholeAndConsistent) {
    useRepositoryStrings();
    useBuiltBundle();
    SceneList scenes;
    addAllScenes(scenes, clockPtr);
    using Check = std::function<void(ui::Node&, ui::Size)>;
    const auto wholeCard = [](ui::Node& root, ui::Size size) {
        const ui::Node* quit = ui::findByIdentifier(root, "quick-panel-quit");
        ASSERT_NE(quit, nullptr);
        EXPECT_LE(quit->frame().maxY(), size.height) << "the footer within the picture";
    };
    const std::pair<std::string, Check> cases[] = {
        {"quick-panel-full-light", wholeCard},
        {"quick-panel-notices", wholeCard},
        {"quick-panel-developer-footer", wholeCard},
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
             EXPECT_GT(textOf(*automatic).size(), std::string("Automatic · ").size()) << "names its model";
         }},
        {"model-sheet",
         [](ui::Node& root, ui::Size) {
             const ui::Node* status = ui::findByText(root, "Model not ready");
             const ui::Node* below = textStarting(root, "Could not delete the model.");
             ASSERT_NE(status, nullptr);
             ASSERT_NE(below, nullptr);
             EXPECT_LE(status->frame().maxY(), below->frame().minY())
                 << "the half-downloaded model's status in sight, beside its button";
         }},
    };
    for (const auto& [name, check] : cases) {
        SCOPED_TRACE(name);
        const Scene* scene = scenes.find(name);
        ASSERT_NE(scene, nullptr);
        ui::Environment environment;
        environment.colorScheme = scene->scheme;
        ui::ImageRenderer renderer(scene->view(), environment);
        renderer.graph().layout({scene->size.width, scene->size.height});
        clock.runUntilIdle();
        renderer.graph().layout({scene->size.width, scene->size.height});
        check(*renderer.graph().root(), scene->size);
    }
    PlatformBound::releaseAll();
}

} // namespace
} // namespace marlet::tools
