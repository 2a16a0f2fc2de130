/*
 * Holds the register of scenes and the helpers that drawing them needs. Each area's function
 * appends to one `SceneList`, whose order is the drawing order, and `find` searches it by name.
 * Apart from that list, a process-wide list of releases lets scenes drop what they hold on a
 * platform before it goes.
 */
#include "tools/render-windows/SceneList.hpp"

#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewGraph.hpp"

namespace marlet::tools {

// The first match wins if a name occurs twice. The pointer leads into the vector, so a later `add`
// can invalidate it.
const Scene* SceneList::find(const std::string& name) const {
    for (const Scene& scene : scenes_) {
        if (scene.name == name) {
            return &scene;
        }
    }
    return nullptr;
}

bool scrollToMiddle(platform::ui::ViewGraph& graph, const std::string& identifier) {
    platform::ui::Node* view = platform::ui::findByIdentifier(*graph.root(), identifier);
    platform::ui::Node* scroll = view ? platform::ui::enclosingScrollView(*view) : nullptr;
    if (!scroll) {
        return false;
    }
    const auto middle = [](const platform::ui::Rect& frame) { return frame.minY() + frame.size.height / 2; };
    // The distance is the gap between the two middles: a view from 900 to 1000 in a scroll view
    // from 0 to 600 gives 950 - 300 = 650. Both frames must come from a finished layout.
    platform::ui::scrollAsPerson(*scroll, middle(view->frame()) - middle(scroll->frame()));
    return true;
}

namespace {

std::vector<std::function<void()>>& releases() {
    static std::vector<std::function<void()>> list;
    return list;
}

} // namespace

void addAllScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    addDemoScenes(scenes);
    addAppScenes(scenes);
    addCloudResultScenes(scenes, clock);
    addStatsScenes(scenes);
    addShareScenes(scenes);
    addAccountScenes(scenes);
    addFeedbackScenes(scenes);
    addPresenceScenes(scenes, clock);
    addArrivalScenes(scenes);
    addMagicScenes(scenes);
    addQuickActionScenes(scenes, clock);
    addQuickPanelScenes(scenes);
    addQuickFlyoutListScenes(scenes, clock);
    addUpdateScenes(scenes);
    addScreenReplyScenes(scenes);
    addQuickPanelCardScenes(scenes);
    addQuickPanelCompactScenes(scenes);
    addPolishScenes(scenes);
    addLayoutScenes(scenes);
    addMeetingDetailScenes(scenes);
    addMeetingsScenes(scenes);
    addMeetingPanelScenes(scenes);
    addOnboardingScenes(scenes, clock);
    addOnboardingWindowScenes(scenes, clock);
    addKeyScenes(scenes, clock);
    addSettingsWindowScenes(scenes);
    addSettingsControlScenes(scenes, clock);
    addHomeSceneScenes(scenes, clock);
    addHomeScenes(scenes, clock);
}

std::string schemeSuffix(platform::ui::ColorScheme scheme) {
    return scheme == platform::ui::ColorScheme::dark ? "-dark" : "-light";
}

void PlatformBound::add(std::function<void()> release) {
    releases().push_back(std::move(release));
}

void PlatformBound::releaseAll() {
    // The list is emptied before any release runs, so a release that calls `add` does not disturb
    // this loop; its entry waits for the next `releaseAll`. They run in the order they were added.
    std::vector<std::function<void()>> due = std::move(releases());
    releases().clear();
    for (auto& release : due) {
        release();
    }
}

} // namespace marlet::tools
