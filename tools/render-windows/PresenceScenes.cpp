// The caret mark's glow; the presence as the GPU draws it: the water drop at the top through a dictation and
// in both corners, the solar field at the top and in a corner, the still bead, and the nine preview pictures
// the app ships in its "onboarding" folder. Each scene runs a fresh view for a while on the manual clock, a
// frame every twentieth of a second, and shows its last frame.
#include "design/Water.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "presence/BeadDrop.hpp"
#include "presence/CaretMarkGeometry.hpp"
#include "presence/CaretMarkMotion.hpp"
#include "presence/CaretMarkView.hpp"
#include "presence/DropPresenceView.hpp"
#include "presence/TopPresenceScreenLayout.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <cstdio>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;
namespace Layout = TopPresenceScreenLayout;

// Anything other than top counts as a corner, and anything other than bottomLeft is then treated
// as the right-hand one, so a new value would silently draw as bottomRight.
enum class Place { top, bottomLeft, bottomRight };

// A stretch of a dictation: a state held for some seconds.
struct Stretch {
    DropState state;
    // Seconds on the manual clock, played in steps of 0.05: 0.8 is sixteen steps. A length between
    // two steps is rounded up, so 0.12 would play three steps, 0.15 s.
    double seconds;
};

struct PresenceScene {
    std::string name;
    PresenceLook look;
    Place place;
    // Played in order on one view, so each state starts from the motion the one before it left
    // behind. The picture shows the end of the last stretch.
    std::vector<Stretch> stretches;
    // Passed on with the state of each stretch. It comes last so that table entries can leave it
    // out.
    bool cloud = false;
};

// Both the size a scene is registered with and the canvas it is drawn on come from here, which
// keeps the two equal.
DropRenderTransform transformFor(PresenceLook look, Place place) {
    if (place == Place::top) {
        return Layout::topTransform(look, 0);
    }
    return Layout::cornerTransform(
        place == Place::bottomLeft ? DropPlacement::bottomLeft : DropPlacement::bottomRight, look);
}

// Plays a scene in a window and view of its own and returns the last frame, or nothing if no frame
// was presented. The clock is shared and is not reset, so a scene may rely on the time that passes
// during it but not on the clock's reading at its start.
std::optional<ui::Bitmap> presenceFrame(const std::shared_ptr<platform::ManualClock>& clock,
                                        const PresenceScene& scene) {
    const auto transform = transformFor(scene.look, scene.place);
    // The origin's y and the canvas height always add up to 982, so canvases of different heights
    // share that edge: a height of 200 gives y = 782.
    auto window = platform::Desktop::current().windows().create(
        {.frame = {{600, 982 - transform.canvasSize.height}, transform.canvasSize},
         .level = platform::WindowLevel::statusBar});
    auto view = DropPresenceView::make(transform.canvasSize);
    view->setWindow(window);
    view->renderTransform = transform;
    // A top scene gets bottomRight here too, which does no harm because only the solar corner
    // branch reads it.
    const auto placement =
        scene.place == Place::bottomLeft ? DropPlacement::bottomLeft : DropPlacement::bottomRight;
    // Water in a corner gets the same call on either side, and its side comes from the transform
    // alone, while the solar corner has to be told which side it is on. Water at the top takes
    // none of these branches.
    if (scene.look == PresenceLook::water && scene.place != Place::top) {
        view->configureCornerMotion(2);
    } else if (scene.look == PresenceLook::light && scene.place != Place::top) {
        view->configureSolarCorner(placement);
    } else if (scene.look == PresenceLook::light) {
        view->configureSolarTop();
    }
    window->orderFrontRegardless();
    // From here the loop below steps the view by hand, one advance() after each move of the clock,
    // so the number of steps depends on the scene's stretches and not on how fast the machine is.
    view->pause();
    for (const auto& stretch : scene.stretches) {
        view->setState(stretch.state, false, scene.cloud);
        // The small margin absorbs rounding: ten additions of 0.05 can land a hair under 0.5, and
        // without it an eleventh step would run.
        for (double t = 0; t < stretch.seconds - 1e-9; t += 0.05) {
            clock->advance(0.05);
            view->advance();
        }
    }
    // Lets work still waiting on the clock finish before the picture is taken.
    clock->runUntilIdle();
    // Taken before the view is stopped and the window closed. Both of those happen whether or not
    // there is a frame, so a failed scene leaves no window behind for the next one.
    const auto frame = view->metal()->contents();
    view->stop();
    window->close();
    if (!frame) {
        std::fprintf(stderr, "render-windows: %s: no frame was presented (no GPU?)\n", scene.name.c_str());
        return std::nullopt;
    }
    return ui::Bitmap::fromPremultipliedBgra(frame->width, frame->height, frame->bgra);
}

std::optional<ui::Bitmap> bead() {
    const auto image = BeadDrop::image(2);
    if (!image) {
        std::fprintf(stderr, "render-windows: presence-bead: the bead was not drawn (no GPU?)\n");
        return std::nullopt;
    }
    // The swap below works on a copy, as the image itself is only read.
    std::vector<std::uint8_t> bgra(image->rgba);
    // Exchanges the first and third byte of each pixel to turn RGBA into BGRA; green and alpha
    // stay put, so 10, 20, 30, 255 becomes 30, 20, 10, 255. Writing the bound as i + 3 also keeps
    // an empty buffer out of the loop, where size() - 3 would wrap around.
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) {
        std::swap(bgra[i], bgra[i + 2]);
    }
    return ui::Bitmap::fromPremultipliedBgra(image->pixelWidth, image->pixelHeight, bgra);
}

// The frame over the dark appearance's desktop, as the light design's dark previews show it.
std::optional<ui::Bitmap> overDark(std::optional<ui::Bitmap> frame) {
    // A missing frame stays missing, so a failed drawing can't pass for an empty dark picture.
    if (!frame) {
        return std::nullopt;
    }
    // The frame is taken to hold two pixels a point: 600 pixels become 300 points here, and
    // drawing at scale 2 gives 600 pixels again. The 0.5 factors on the surface below belong to
    // the same sum, so all of these change together.
    const ui::Size size{frame->width() / 2.0, frame->height() / 2.0};
    return ui::drawToBitmap(size, 2, [&](ui::Canvas& canvas) {
        ui::Path backdrop;
        backdrop.addRect({{0, 0}, size});
        // The backdrop has to go down first, as the frame is partly transparent and is blended
        // over it.
        canvas.fill(backdrop, ui::Color::rgb(0.11, 0.11, 0.13), {{0, 0}, size});
        canvas.drawSurface(frame->surface(), {0, 0}, 0.5, 0.5);
    });
}

// The previews of the three drop styles: the water drop recording, and the solar field recording
// alone (the light appearance) or over a dark desktop. The app's copies are these pictures.
void addPreviewScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    // A light look appears twice for each place with the same recording, and only the backdrop
    // differs. The water previews have no dark twin.
    const struct {
        const char* name;
        PresenceLook look;
        Place place;
        bool dark;
    } previews[] = {
        {"marlet-water-top", PresenceLook::water, Place::top, false},
        {"marlet-water-left", PresenceLook::water, Place::bottomLeft, false},
        {"marlet-water-right", PresenceLook::water, Place::bottomRight, false},
        {"marlet-light-native-light-transparent", PresenceLook::light, Place::top, false},
        {"marlet-light-native-dark", PresenceLook::light, Place::top, true},
        {"marlet-light-left-transparent", PresenceLook::light, Place::bottomLeft, false},
        {"marlet-light-left-dark", PresenceLook::light, Place::bottomLeft, true},
        {"marlet-light-right-transparent", PresenceLook::light, Place::bottomRight, false},
        {"marlet-light-right-dark", PresenceLook::light, Place::bottomRight, true},
    };
    for (const auto& preview : previews) {
        const PresenceScene scene{preview.name, preview.look, preview.place, {{DropState::recording, 1}}};
        const auto size = transformFor(scene.look, scene.place).canvasSize;
        // Nothing is drawn at this point; the picture is made when the scene is asked for. By then
        // the loop's variables are gone, so the closure holds copies of the scene and the flag.
        scenes.add({.name = scene.name,
                    .size = {size.width, size.height},
                    .view = nullptr,
                    .picture = [clock, scene, dark = preview.dark] {
                        auto frame = presenceFrame(clock, scene);
                        return dark ? overDark(std::move(frame)) : std::move(frame);
                    }});
    }
}

} // namespace

// The caret mark's glow at full presence in the light accent: listening at a microphone level, or
// recognising at the middle of its breath.
std::optional<ui::Bitmap> caretGlow(bool recognising, double level) {
    // The square's side is also the size the scenes are registered with, so the glow fills the
    // picture edge to edge. The colour is resolved for the light scheme whatever the desktop's own
    // appearance.
    const double side = CaretMarkGeometry::side;
    const double diameter = CaretMarkMotion::diameter(recognising, false, level, 11, 1);
    const Water water{false, MarletMaterialPalette::current(), false};
    const ui::Rgba colour = water.accent().resolve(ui::ColorScheme::light, CaretMarkView::startColour);
    return ui::drawToBitmap({side, side}, 2, [&](ui::Canvas& canvas) {
        CaretMarkView::draw(canvas, colour, {{0, 0}, {side, side}}, diameter, 1);
    });
}

// Only registers scenes. The moving ones all hold the same clock, which each advances while it is
// being drawn.
void addPresenceScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    const struct {
        const char* name;
        bool recognising;
        double level;
    } glows[] = {{"presence-caret-listening-0", false, 0},
                 {"presence-caret-listening-0.5", false, 0.5},
                 {"presence-caret-listening-1", false, 1},
                 {"presence-caret-recognizing", true, 0}};
    for (const auto& glow : glows) {
        scenes.add({.name = glow.name,
                    .size = {CaretMarkGeometry::side, CaretMarkGeometry::side},
                    .view = nullptr,
                    .picture = [glow] { return caretGlow(glow.recognising, glow.level); }});
    }
    using enum DropState;
    const auto water = PresenceLook::water;
    const auto light = PresenceLook::light;
    // The later states are reached through the earlier ones, as in a real dictation. The water
    // drop's success plays 1 + 0.5 + 0.4 = 1.9 s, or 38 steps, and its picture shows the drop 0.4
    // s into succeeded.
    const PresenceScene list[] = {
        {"presence-drop-idle", water, Place::top, {{idle, 1}}},
        {"presence-drop-recording-0.1s", water, Place::top, {{recording, 0.1}}},
        {"presence-drop-recording-0.3s", water, Place::top, {{recording, 0.3}}},
        {"presence-drop-recording-0.6s", water, Place::top, {{recording, 0.6}}},
        {"presence-drop-recognizing", water, Place::top, {{recording, 1}, {recognizing, 0.8}}},
        {"presence-drop-succeeded",
         water,
         Place::top,
         {{recording, 1}, {recognizing, 0.5}, {succeeded, 0.4}}},
        {"presence-drop-bottom-left", water, Place::bottomLeft, {{recording, 1}}},
        {"presence-drop-bottom-right", water, Place::bottomRight, {{recording, 1}}},
        {"presence-solar-top-recording", light, Place::top, {{recording, 1}}},
        {"presence-solar-top-recognizing", light, Place::top, {{recording, 1}, {recognizing, 0.6}}},
        {"presence-solar-top-succeeded",
         light,
         Place::top,
         {{recording, 1}, {recognizing, 0.5}, {succeeded, 0.5}}},
        {"presence-solar-top-cloud", light, Place::top, {{recording, 1}}, true},
        {"presence-solar-corner-recording", light, Place::bottomLeft, {{recording, 1}}},
        {"presence-solar-corner-recognizing", light, Place::bottomLeft, {{recording, 1}, {recognizing, 0.6}}},
        {"presence-solar-corner-succeeded",
         light,
         Place::bottomLeft,
         {{recording, 1}, {recognizing, 0.5}, {succeeded, 0.5}}},
        {"presence-solar-corner-cloud", light, Place::bottomLeft, {{recording, 1}}, true},
    };
    for (const auto& scene : list) {
        const auto size = transformFor(scene.look, scene.place).canvasSize;
        scenes.add({.name = scene.name,
                    .size = {size.width, size.height},
                    .view = nullptr,
                    .picture = [clock, scene] { return presenceFrame(clock, scene); }});
    }
    // The bead is a still image, so its function is handed over as it is, without a clock.
    scenes.add({.name = "presence-bead",
                .size = {BeadDrop::imageSize, BeadDrop::imageSize},
                .view = nullptr,
                .picture = bead});
    addPreviewScenes(scenes, clock);
}

} // namespace marlet::tools
