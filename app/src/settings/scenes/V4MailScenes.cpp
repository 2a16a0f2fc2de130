// The imitated mail window: a draft proofread, and a reply written by a spoken command.
#include "common/V4Text.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/scenes/V4SceneScripts.hpp"

namespace marlet {

// Four steps: the draft alone, the polish key tapped in step 1, the corrected text taking over in
// step 2 and resting in step 3. The closure keeps its own copy of the kit, because draw is called
// after the reference passed here may be gone.
V4HomeScene V4SceneScripts::polish(const V4SceneKit& kit, std::string draft, std::string corrected) {
    return {4, [kit, draft = std::move(draft), corrected = std::move(corrected)](const V4SceneFrame& f) {
                const double before = f.shown({0, 1}, 0.25);
                V4SceneKit::Runs mistakes = kit.runs();
                mistakes.appendMarked(draft, before, before);
                // The two texts cross-fade, as one's run of steps ends where the other's begins:
                // 0.1 s into step 2 the draft is at 1 - 0.1 / 0.25 = 0.6 and the correction at
                // 0.4. Changing one list of steps without the other leaves a gap or an overlap.
                const double after = f.shown({2, 3}, 0.25);
                const double since = f.since(2);
                V4SceneKit::Runs fixed = kit.runs();
                fixed.appendMarked(corrected, after,
                                   [after, since](V4SceneKit::Runs& runs, std::string_view fix) {
                                       runs.appendFixed(fix, after, since);
                                   });
                return V4SceneKit::sceneStack(
                    kit.window(V4Text("Mail · New message"), {}, twoLayers(kit, mistakes, fixed)),
                    V4SceneKit::actionRow(true, {kit.keycap(kit.keys.polish, f.tap({1}))}));
            }};
}

// Five steps: the received mail alone, the command spoken in step 1, dots at work in step 2, the
// reply typed from step 3 on, and step 4 to let it go on.
V4HomeScene V4SceneScripts::commands(const V4SceneKit& kit, std::string reply, std::string command) {
    return {
        5, [kit, reply = std::move(reply), command = std::move(command)](const V4SceneFrame& f) {
            V4SceneKit::Runs written = kit.runs();
            // Before step 3 since gives -1, which is how appendTyped learns that typing has not
            // begun; in step 4 it goes on from 1.5 s rather than starting over.
            written.appendTyped(reply, f.since(3), 0.026);
            // The dots and the reply share one place, the dots fading out while the first words
            // come. The leading padding is applied before the overlay, so the 2 point bar stands
            // in the 9 points left of the text and not on it.
            ui::View area =
                ui::ZStack(ui::Alignment::topLeading(),
                           {sceneRise(kit.typingDots(f.elapsed()).padding({.top = 5}), f.shown({2}, 0.25)),
                            kit.runText(written)})
                    .padding({.leading = 9})
                    .overlay(ui::Shape::rectangle()
                                 .fill(kit.tint.opacity(f.shown({2, 3, 4}, 0.2)))
                                 .frame(2, std::nullopt),
                             ui::Alignment::leading());
            ui::View body = ui::VStack(
                {.alignment = ui::HorizontalAlignment::leading, .spacing = 8},
                {kit.mailBlock(
                     V4Text("Teodor Lune"),
                     V4Text("We can do 40 seats at $9, but only on an annual plan paid upfront. Can you "
                            "confirm by Friday?")),
                 std::move(area)});
            // The key is down for step 1 alone, while the bubble stays to the end and merely stops
            // listening after that step. Its waveform runs on the scene's elapsed time, so it
            // doesn't restart at a step's start.
            return V4SceneKit::sceneStack(
                kit.window(V4Text("Mail · Teodor Lune"), {}, std::move(body)),
                V4SceneKit::actionRow(
                    false,
                    {kit.keycap(kit.keys.commands, f.shown({1}, 0.1)),
                     // The command is made in the interface language as the page builds its scene.
                     sceneRise(kit.voiceBubble(InterfaceText::verbatim(command), f.step == 1, f.elapsed()),
                               f.shown({1, 2, 3, 4}, 0.25))}));
        }};
}

} // namespace marlet
