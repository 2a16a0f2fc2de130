// The quick panel's outline while it unfolds from the notch and from the bottom-right corner, and
// its small glyphs, as render-windows draws them.
#include "design/Water.hpp"
#include "platform/ui/Stack.hpp"
#include "presence/TopPresenceScreenLayout.hpp"
#include "quick/QuickPanelGlyphs.hpp"
#include "quick/QuickPanelScreenLayout.hpp"
#include "quick/UnfoldShape.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <cstdio>
#include <string>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

// The card of a built-in display with a notch: the band 37 points high, the notch 185 wide.
constexpr double sceneBandH = 37;
constexpr double sceneNotchW = 185;
// Used for the frame in `unfoldScene` and for the scene size in `addQuickPanelScenes`; the two
// must agree or the outline no longer fits its picture.
constexpr double sceneCardH = 400;
constexpr ui::Color sceneBody = ui::Color::rgb(0.06, 0.08, 0.09);

// Draws the outline at progress `t`, which the scenes take from 0 to 1. `bottomRight` changes
// three things together: the width it starts from, the edge it is anchored to and whether it grows
// upward. The first phase ends 9 scaled points beyond the band, so at a scale of 1 it would be 37
// + 9 = 46 points high.
ui::View unfoldScene(double t, bool bottomRight) {
    const auto layout = QuickPanelScreenLayout::standard();
    const UnfoldShape shape{
        .t = t,
        .bandH = sceneBandH,
        .firstPhaseHeight = sceneBandH + 9 * layout.geometryScale,
        .entryW = bottomRight ? TopPresenceScreenLayout::cornerSize : sceneNotchW,
        .opensUpward = bottomRight,
        .horizontalAnchor = bottomRight ? UnfoldHorizontalAnchor::right : UnfoldHorizontalAnchor::center,
    };
    const Water w(true, {}, false);
    // Fill and stroke use the same shape, so the line follows the body's edge at every `t`. At the
    // default two pixels per point, 0.5 points is one pixel.
    return ui::ZStack({shape.shape().fill(sceneBody),
                       shape.shape().stroke(w.fill(), {.lineWidth = 0.5})})
        .frame(layout.cardWidth, sceneCardH)
        .padding(layout.outerPadding);
}

// `%g` drops trailing zeros, so 0.0 gives "0", 0.39 gives "0.39" and 1.0 gives "1". Its longest
// finite result is 13 characters, which fits the buffer.
std::string progressName(double t) {
    char text[16];
    std::snprintf(text, sizeof text, "%g", t);
    return text;
}

} // namespace

void addQuickPanelScenes(SceneList& scenes) {
    const auto layout = QuickPanelScreenLayout::standard();
    const ui::Size size{layout.panelWidth(), sceneCardH + 2 * layout.outerPadding};
    for (double t : {0.0, 0.2, 0.39, 0.7, 1.0}) {
        // `t` is captured by value because the view is made after the loop has moved on.
        scenes.add({.name = "quick-unfold-top-" + progressName(t),
                    .size = size,
                    .view = [t] { return unfoldScene(t, false); }});
    }
    // The progress is written twice here, in the name and in the call, and both must change
    // together.
    scenes.add({.name = "quick-unfold-bottom-right-0.5", .size = size, .view = [] { return unfoldScene(0.5, true); }});
    // On the panel's dark body, where the caret's silver shows.
    scenes.add({.name = "quick-glyphs",
                .size = {150, 44},
                .view = [] {
                    const double scale = 1.5;
                    const auto ink = ui::Color::rgb(0.93, 0.95, 0.96);
                    // The padding leaves 134 by 28 points of the scene for the four glyphs; the
                    // record glyph appears in both its states.
                    return ui::HStack({.spacing = 8},
                                      {PanelCollapseCaret{scale}.view().foreground(ink),
                                       InsertAtCursorGlyph{scale, ink}.view(),
                                       RecordGlyph{false, scale, ink}.view(), RecordGlyph{true, scale, ink}.view()})
                        .padding(8);
                },
                .scheme = ui::ColorScheme::dark,
                .background = sceneBody});
}

} // namespace marlet::tools
