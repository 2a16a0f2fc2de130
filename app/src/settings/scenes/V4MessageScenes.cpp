// The imitated messages window: a message dictated in, and a word typed in the wrong layout fixed.
#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/scenes/V4SceneScripts.hpp"

namespace marlet {

// Stacks two texts from the same top left corner so that one can fade into the other in place. The
// second argument is drawn on top; both are built on every frame, and what is visible is decided
// by the opacities already given to their runs.
ui::View V4SceneScripts::twoLayers(const V4SceneKit& kit, const V4SceneKit::Runs& under,
                                   const V4SceneKit::Runs& over) {
    return ui::ZStack(ui::Alignment::topLeading(), {kit.runText(under), kit.runText(over)});
}

// Five steps: an idle field, the key pressed in step 1 and held through step 2 while the waveform
// moves, then the release in step 3, from which the message is typed.
V4HomeScene V4SceneScripts::dictation(const V4SceneKit& kit, std::string message) {
    return {5, [kit, message = std::move(message)](const V4SceneFrame& f) {
                V4SceneKit::Runs transcript = kit.runs();
                transcript.appendTyped(message, f.since(3), 0.026);
                // Held from the press until the release; in toggle mode two separate taps.
                const double press =
                    kit.keys.toggleMode ? std::max(f.tap({1}), f.tap({3})) : f.shown({1, 2}, 0.1);
                ui::View placeholder = V4Font::styled(ui::Text(V4Text("What you say shows up here.")),
                                                      {.size = 11.5, .lineHeight = 1.45})
                                           .foreground(kit.p.ter());
                // As in a real field, the placeholder goes once the first word shows, not under it.
                const double placeholderShown = f.since(3) > 0 ? 0 : f.shown({0, 1, 2}, 0.25);
                ui::View body = ui::ZStack(
                    ui::Alignment::topLeading(),
                    {sceneRise(std::move(placeholder), placeholderShown), kit.runText(transcript)});
                return V4SceneKit::sceneStack(
                    kit.window(V4Text("Messages · Ilka"), {}, std::move(body)),
                    V4SceneKit::actionRow(
                        false, {kit.keycap(kit.keys.dictation, press),
                                sceneRise(kit.waveform(true, false, f.elapsed()), f.shown({1, 2}, 0.25))}));
            }};
}

// Four steps: the source layout lit, the wrong word in step 1, the meant word in its place from
// step 2, and a typed continuation in step 3. The result is passed apart from the example because
// the example may be missing; the wrong word is then empty and no chips are drawn.
V4HomeScene V4SceneScripts::layout(const V4SceneKit& kit, std::optional<V4HomeLayoutExample> example,
                                   std::string result) {
    return {4, [kit, example = std::move(example), result = std::move(result)](const V4SceneFrame& f) {
                V4SceneKit::Runs typed = kit.runs();
                typed.appendWrong(example ? example->typed : std::string(), f.shown({1}, 0.25));
                V4SceneKit::Runs meant = kit.runs();
                meant.appendFixed(result, f.shown({2, 3}, 0.25), f.since(2));
                // Comes after the fixed word in the same runs, so it continues that text. It is
                // asked for on every frame, whereas the result was settled when the scene was
                // made.
                meant.appendTyped(V4HomeCopy::howAreYou(), f.since(3), 0.055);
                ui::View body = twoLayers(kit, typed, meant);
                // A least height only: a shorter text is given the room, a taller one still gets
                // what it needs.
                if (kit.layoutSceneBodyHeight) {
                    body = body.frame(
                        {.minHeight = *kit.layoutSceneBodyHeight, .alignment = ui::Alignment::topLeading()});
                }
                std::vector<ui::View> chips;
                if (example) {
                    // The light passes from one layout to the other at the start of step 2,
                    // together with the word: 0.1 s in, both chips stand at 0.5.
                    chips.push_back(
                        ui::HStack({.spacing = 6}, {kit.layoutChip(example->from, f.shown({0, 1}, 0.2)),
                                                    kit.layoutChip(example->to, f.shown({2, 3}, 0.2))}));
                }
                return V4SceneKit::sceneStack(kit.window(V4Text("Messages · Lev"), {}, std::move(body)),
                                              V4SceneKit::actionRow(true, std::move(chips)));
            }};
}

} // namespace marlet
