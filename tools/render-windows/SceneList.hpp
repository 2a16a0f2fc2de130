#pragma once

#include "platform/desktop/WindowChrome.hpp"
#include "platform/ui/Bitmap.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet {
class PrefsState;
class V4State;
} // namespace marlet

namespace marlet::platform {
class ManualClock;
}

namespace marlet::platform::ui {
class ViewGraph;
}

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
    // The interface language its texts are drawn in.
    std::string language = "en";
    // Drawn a second time, so that what its first layout set off (an appearing view's check) shows.
    bool settles = false;
    // Drawn again once the tool's clock has moved on this many seconds from its first drawing, so that
    // what began to move when it appeared shows where it stands then, the same on every run.
    double elapsed = 0;
    // Drawn after the others on a platform of its own, whose shared instances (the statistics store
    // among them) start anew, so that it shows what a process that never saw the other scenes shows.
    bool ownPlatform = false;
    // A picture drawn by other means (the GPU) in place of the view; none when it could not be drawn.
    std::function<std::optional<platform::ui::Bitmap>()> picture = nullptr;
    // The title bar of the window the view fills, drawn over it as the stand-in window draws its own;
    // none for a view that is no whole window.
    std::optional<platform::WindowChrome> chrome = std::nullopt;
    // The accessibility identifier of a view the picture shows although it lies below the fold: once
    // laid out, the scroll view around it is scrolled, as a person's wheel scrolls it, until the view
    // stands in the middle of what it shows.
    std::optional<std::string> scrolledTo = std::nullopt;
};

// The scroll a scene's `scrolledTo` asks for, made on its laid-out `graph`; false when no view with
// that identifier lies in a scroll view.
bool scrollToMiddle(platform::ui::ViewGraph& graph, const std::string& identifier);

// The scenes render-windows knows; each area adds its own with one call per scene.
class SceneList {
public:
    void add(Scene scene) { scenes_.push_back(std::move(scene)); }
    const std::vector<Scene>& scenes() const { return scenes_; }
    const Scene* find(const std::string& name) const;

private:
    std::vector<Scene> scenes_;
};

// What scenes keep between their drawings that lives on the platform (a model subscribed to its
// notifications) is let go before that platform is: at each change of platform and at the end.
class PlatformBound {
public:
    static void add(std::function<void()> release);
    static void releaseAll();
};

// The name ending of a scene drawn in `scheme`: "-dark" or "-light".
std::string schemeSuffix(platform::ui::ColorScheme scheme);

// Every scene the tool knows, in the order it draws them; the presence and arrival scenes run on
// `clock`.
void addAllScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock);

// The view layer's own demonstration scenes.
void addDemoScenes(SceneList& scenes);
// The app's views: dialogs, toasts and settings pages.
void addAppScenes(SceneList& scenes);
// The cloud result card in its forms and the activity card, and the result window's arrival on
// `clock`.
void addCloudResultScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock);
// The update window in every state, reason and failure.
void addUpdateScenes(SceneList& scenes);
// The statistics page and its charts over five years of a seeded person's statistics.
void addStatsScenes(SceneList& scenes);
// The help cards and the share card and sheet, over the statistics scenes' fixture.
void addShareScenes(SceneList& scenes);
// The sign-in sheet, the provider marks and the account page.
void addAccountScenes(SceneList& scenes);
// The feedback sheet in its steps, as its window shows it.
void addFeedbackScenes(SceneList& scenes);
// The quick action bar in its states, drawn with the tool's manual clock where the pointer moves.
void addQuickActionScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock);
// The stand-in editor's window as the window capture draws it for text recognition.
void addScreenReplyScenes(SceneList& scenes);
// The quick panel's full card: filled, empty, with notices, at a corner, small and half unfolded.
void addQuickPanelCardScenes(SceneList& scenes);
// The quick panel's action flyouts and its strip and wings.
void addQuickPanelCompactScenes(SceneList& scenes);
// The presence windows' frames from the GPU, run on the tool's manual clock.
void addPresenceScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock);
// The quick panel's unfolding outline and its glyphs.
void addQuickPanelScenes(SceneList& scenes);
// The quick panel's list flyouts, their promo cards and the clipboard popup's list, hovered and clicked
// on the tool's manual clock.
void addQuickFlyoutListScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock);
// The launch arrival's openings, flight and arrival from the GPU.
void addArrivalScenes(SceneList& scenes);
// The first run's magic-wand scene at its moments, drawn on the GPU.
void addMagicScenes(SceneList& scenes);
// The polish card in its forms and an underlined correction.
void addPolishScenes(SceneList& scenes);
// The layout exception card, a word added and a word removed, in light and dark.
void addLayoutScenes(SceneList& scenes);
// A stored meeting's detail in the meetings window.
void addMeetingDetailScenes(SceneList& scenes);
// The meetings window over stored meetings, narrow, recording and empty, and its tab row.
void addMeetingsScenes(SceneList& scenes);
// A recorded meeting's rail, notes and choice panel, and the return-offer plate.
void addMeetingPanelScenes(SceneList& scenes);
// The first-run tour's views: the download question, the welcome step under its header, the voice
// model's status, the try-out area and the footer, in their states; the practice dictation runs on
// the tool's manual clock.
void addOnboardingScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock);
// The tour's whole window on each step and in the finale's dissolve, and the closing transition at
// its moments over one screen.
void addOnboardingWindowScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock);
// The settings' keycaps (recorded on the tool's desktop), keyboard map, key faces, orb, home feature
// icons and brand-mark pieces.
void addKeyScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock);
// The settings window: home, the rail expanded and searched, the model manager and the notices sheet.
void addSettingsWindowScenes(SceneList& scenes);
// The settings window's content as its router draws it, over a model and interface state that
// `arrange` sets up and that live for the whole run; its scene draws the window's title bar over it.
platform::ui::View settingsWindowView(const std::function<void(PrefsState&, V4State&)>& arrange);
// The home page: light and dark, roomy, each feature selected, the key line recording (with and
// without a refusal, recorded on the tool's desktop) and the page of five rows.
void addHomeScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock);
// `view` in a window of the tool's desktop with the title bar `chrome`, drawn after a click on the
// trailing end of the node `target` (none: no click) and then `keys`; nothing when the node is missing.
// A recording it started ends with the window.
std::optional<platform::ui::Bitmap>
recordedWindow(const std::shared_ptr<platform::ManualClock>& clock, platform::ui::ColorScheme scheme,
               platform::ui::View view, platform::ui::Size size, const std::optional<std::string>& target,
               const std::function<void()>& keys,
               const platform::WindowChrome& chrome = platform::WindowChrome(0));
// The settings pages' controls in their moments: the streaming model offered and downloading, and a
// shortcut cap listening after a click on the tool's desktop.
void addSettingsControlScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock);
// The home stage of each feature at every settled step of its demo scene (held on the tool's manual
// clock as a stand holds it), each scene mid-fade, and the layout scene without an example.
void addHomeSceneScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock);

} // namespace marlet::tools
