// The imitated clipboard history: three copies arrive newest on top, then the oldest is picked.
#include "common/V4Text.hpp"
#include "design/F.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/scenes/V4SceneScripts.hpp"

namespace marlet {
namespace {

// Where the app is downloaded, without its scheme.
constexpr std::string_view downloadHost = "marlet.app";
constexpr std::string_view sampleIban = "GB29 NWBK 6016 1331 9268 19";

std::string downloadLink() {
    std::string link(downloadHost);
    link.append("/download");
    return link;
}

// `visible` governs the row as a whole, while `highlight` scales only the tint: at 1 the fill has
// opacity 0.2 and the border 0.65, at 0.5 they have 0.1 and 0.325, and at 0 the plain row remains.
ui::View clipRow(const V4SceneKit& kit, const InterfaceText& clip, double visible, double highlight) {
    // One shape serves the fill, the hairline and both tint layers, so their edges coincide.
    const ui::Shape shape = ui::Shape::roundedRectangle(8, ui::CornerStyle::continuous);
    ui::View row =
        ui::HStack({.spacing = 7}, {ui::Image::system(std::string(symbolName(V4HomeFeature::clipboard)))
                                        .font(F::system(10))
                                        .foreground(kit.p.ter()),
                                    V4Font::styled(ui::Text(clip), {.size = 11.5, .lineHeight = 1.45})
                                        .foreground(kit.p.ink())
                                        .lineLimit(1),
                                    ui::Spacer(0)})
            .padding({5, 9, 5, 9})
            .background(shape.fill(kit.p.fill()).overlay(shape.fill(kit.tint.opacity(0.2 * highlight))))
            .overlay(shape.strokeBorder(kit.p.line(), {.lineWidth = 0.5}))
            .overlay(shape.strokeBorder(kit.tint.opacity(0.65 * highlight), {.lineWidth = 1}));
    // The rise wraps the finished row, so text, background and borders move together.
    return sceneRise(std::move(row), visible);
}

} // namespace

V4HomeScene V4SceneScripts::clipboard(const V4SceneKit& kit) {
    // The kit is captured by copy because the scene draws its frames after this function has
    // returned.
    return {5, [kit](const V4SceneFrame& f) {
                // Rows are listed newest first, so the bottom one arrives first. Each list of
                // steps runs on to 4, which keeps a row in place once it has come: at step 2 the
                // lower two show and the top one does not. Step 4 adds no row and highlights the
                // oldest.
                ui::View clips = ui::VStack(
                    {.spacing = 5},
                    {clipRow(kit, InterfaceText::verbatim(downloadLink()), f.shown({3, 4}, 0.25), 0),
                     clipRow(kit, V4Text("Room 4B, Thursday 15:00"), f.shown({2, 3, 4}, 0.25), 0),
                     clipRow(kit, InterfaceText::verbatim(std::string(sampleIban)),
                             f.shown({1, 2, 3, 4}, 0.25), f.shown({4}, 0.2))});
                // The keys are tapped at steps 1, 2 and 3, the steps that each bring a new row;
                // step 4 is the pick and has no tap. Both keys share this value, so they go down
                // together as one shortcut.
                const double copy = f.tap({1, 2, 3});
                return V4SceneKit::sceneStack(
                    kit.window(V4Text("Clipboard history"), {}, std::move(clips)),
                    V4SceneKit::actionRow(true, {kit.keyFace(InterfaceText::verbatim("⌘"), copy),
                                                 kit.keyFace(InterfaceText::verbatim("C"), copy)}));
            }};
}

} // namespace marlet
