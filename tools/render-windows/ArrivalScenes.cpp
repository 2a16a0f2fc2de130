// The launch arrival on a 1512 by 982 screen flying to a status item near its top-right corner: each
// opening at 0.2 s, the mote half a second into its flight and just after its arrival, drawn on the
// GPU at one pixel a point.
#include "presence/LaunchArrivalRenderer.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <cstdio>

namespace marlet::tools {
namespace {

// The three moments each opening is drawn at; arrivalFrame turns them into scene time.
enum class ArrivalMoment { opening, flight, arrived };

std::optional<platform::ui::Bitmap> arrivalFrame(LaunchArrivalOpening opening, ArrivalMoment moment) {
    // The target's y counts up from the bottom: 970 of 982 is 12 points under the top edge. The
    // width and height here have to match those given to snapshot and to the scene list.
    LaunchArrivalScene scene(false, LaunchArrivalPalette::light, opening, LaunchArrivalFlight::arc, 1512, 982,
                             {1338, 970}, 1);
    switch (moment) {
    case ArrivalMoment::opening:
        scene.advance(0.2f);
        break;
    case ArrivalMoment::flight:
        scene.advance(scene.openingDuration() + 0.5f);
        break;
    case ArrivalMoment::arrived:
        // The arrival time is known once the scene has got there, so it is stepped until then.
        // Reading arrivedAt before this loop ends would dereference an empty optional.
        while (!scene.hasArrived()) {
            scene.step(LaunchArrivalScene::advanceStep);
        }
        scene.advance(*scene.arrivedAt() + 0.1f);
        break;
    }
    auto renderer = LaunchArrivalRenderer::make();
    // A renderer that could not be made is turned into the same kind of error as a failed
    // snapshot, so one check below covers both.
    auto image = renderer ? (*renderer)->snapshot(scene, 1512, 982) : std::unexpected(renderer.error());
    if (!image) {
        std::fprintf(stderr, "render-windows: the launch arrival was not drawn (no GPU?)\n");
        return std::nullopt;
    }
    return std::move(*image);
}

} // namespace

void addArrivalScenes(SceneList& scenes) {
    const struct {
        const char* name;
        LaunchArrivalOpening opening;
    } openings[] = {{"galaxy", LaunchArrivalOpening::galaxy},
                    {"glory", LaunchArrivalOpening::glory},
                    {"gate", LaunchArrivalOpening::gate},
                    {"supernova", LaunchArrivalOpening::supernova}};
    const struct {
        const char* name;
        ArrivalMoment moment;
    } moments[] = {{"0.2s", ArrivalMoment::opening},
                   {"flight", ArrivalMoment::flight},
                   {"arrived", ArrivalMoment::arrived}};
    // Four openings at three moments give twelve scenes, named like
    // "presence-arrival-galaxy-0.2s". The picture lambdas copy the two enum values, because the
    // tables are local to this function.
    for (const auto& opening : openings) {
        for (const auto& moment : moments) {
            scenes.add({.name = std::string("presence-arrival-") + opening.name + "-" + moment.name,
                        .size = {1512, 982},
                        .view = nullptr,
                        .scale = 1,
                        .picture = [opening = opening.opening, moment = moment.moment] {
                            return arrivalFrame(opening, moment);
                        }});
        }
    }
}

} // namespace marlet::tools
