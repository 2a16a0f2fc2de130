#pragma once

#include "platform/ui/View.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marlet::tools {

// One picture: a view offered `size` points, drawn at `scale` pixels per point in a colour scheme on
// a background (none: transparent).
struct Scene {
    std::string name;
    platform::ui::Size size;
    std::function<platform::ui::View()> view;
    double scale = 2;
    platform::ui::ColorScheme scheme = platform::ui::ColorScheme::light;
    std::optional<platform::ui::Color> background = platform::ui::Color::windowBackground();
    // Drawn a second time, so that what its first layout set off (an appearing view's check) shows.
    bool settles = false;
};

// The scenes render-windows knows; each area adds its own with one call per scene.
class SceneList {
public:
    void add(Scene scene) { scenes_.push_back(std::move(scene)); }
    const std::vector<Scene>& scenes() const { return scenes_; }
    const Scene* find(const std::string& name) const;

private:
    std::vector<Scene> scenes_;
};

// The view layer's own demonstration scenes.
void addDemoScenes(SceneList& scenes);
// The app's views: dialogs, toasts and settings pages.
void addAppScenes(SceneList& scenes);
// The update window in every state, reason and failure.
void addUpdateScenes(SceneList& scenes);
// The statistics page and its charts over five years of a seeded person's statistics.
void addStatsScenes(SceneList& scenes);

} // namespace marlet::tools
