/*
 * Lays out the scenes the render tool draws and checks that the symbol names found in their node
 * trees can be looked up in the symbol table. The strings and the bundle are set before the scenes
 * are added; then each scene with a view gets a renderer of its own, and its tree is searched for
 * image nodes. Names without a row are gathered during the walk and reported once per symbol after
 * it. Two closing checks keep the test from passing on a walk that saw too little: a least number
 * of distinct symbols and a list of scene names.
 */
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/SymbolTable.hpp"
#include "tests/support/AppTest.hpp"
#include "tools/render-windows/SceneList.hpp"
#include "tools/render-windows/SceneStrings.hpp"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

class SceneSymbolsTest : public testing::AppTest {};

// Each symbol a window shows is drawn from a row of the symbol table; a name without one would be
// drawn as nothing.
TEST_F(SceneSymbolsTest, EverySymbolOfEverySceneHasARowOfTheSymbolTable) {
    useRepositoryStrings();
    // nullopt is the success value; ASSERT ends the test on anything else, so the walk does not
    // start without the bundle.
    ASSERT_EQ(useSceneBundle(builtBundle(), home() / "scenes"), std::nullopt);
    SceneList scenes;
    addAllScenes(scenes, clockPtr);
    std::map<std::string, std::set<std::string>> missing; // symbol -> scenes
    std::set<std::string> seen;
    for (const Scene& scene : scenes.scenes()) {
        if (!scene.view) {
            continue; // a picture of the GPU's, which draws no symbol
        }
        ui::Environment environment;
        environment.colorScheme = scene.scheme;
        ui::ImageRenderer renderer(scene.view(), environment);
        renderer.graph().layout({scene.size.width, scene.size.height});
        clock.runUntilIdle();
        // Running the clock can change the tree after the first pass, so it is laid out again
        // before its nodes are searched.
        renderer.graph().layout({scene.size.width, scene.size.height});
        for (const ui::Node* node : ui::findAll(*renderer.graph().root(), [](const ui::Node& n) {
                 return ui::Image::symbolOf(n).has_value();
             })) {
            const std::string name = *ui::Image::symbolOf(*node);
            seen.insert(name);
            if (!ui::SymbolTable::find(name)) {
                missing[name].insert(scene.name);
            }
        }
    }
    for (const auto& [name, where] : missing) {
        // An entry of `missing` is made only by inserting a scene, so begin() is valid and size()
        // - 1 cannot wrap. A symbol missing in three scenes names the first in sort order and "2
        // other scenes".
        ADD_FAILURE() << "the symbol \"" << name << "\" (in " << *where.begin() << " and " << where.size() - 1
                      << " other scenes) has no row: add one to " << ui::SymbolTable::file;
    }
    // If the walk found no symbols, `missing` would be empty too and the loop above would report
    // nothing; this floor makes such a run fail.
    EXPECT_GE(seen.size(), 40u) << "the scenes show the app's symbols";
    // One scene of each group the tool draws: none is left out of the walk.
    for (const char* name : {"demo-card-light",
                             "dialog-light",
                             "result-window-light",
                             "stats-page-light",
                             "presence-drop-idle",
                             "presence-arrival-gate-arrived",
                             "quick-bar-message",
                             "quick-unfold-top-1",
                             "quick-flyout-clips",
                             "update-found-light",
                             "ocr-capture-editor",
                             "quick-panel-full-light",
                             "quick-strip-wide",
                             "polish-card-words",
                             "meeting-detail-transcript",
                             "meetings-window-light",
                             "meeting-rail-light",
                             "onboarding-practice-field-light",
                             "onboarding-consent-light",
                             "onboarding-window-welcome-light",
                             "onboarding-window-layout-light",
                             "onboarding-window-permissions-handoff",
                             "onboarding-window-ready-light",
                             "onboarding-status-failed",
                             "onboarding-tryout-listening",
                             "onboarding-footer-ready-retry-dark",
                             "keyboard-map-light"}) {
        EXPECT_NE(scenes.find(name), nullptr) << name;
    }
    PlatformBound::releaseAll();
}

} // namespace
} // namespace marlet::tools
