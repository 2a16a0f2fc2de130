// The imitated notes window: a wordy note selected and shortened from the quick-actions row.
#include "common/V4Text.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/scenes/V4SceneScripts.hpp"

namespace marlet {

// Five steps: the wordy note, its selection in step 1, the quick actions in step 2, “Shorten” lit
// in step 3 and the short note in step 4.
V4HomeScene V4SceneScripts::selection(const V4SceneKit& kit, std::string longNote, std::string shortNote) {
    return {5,
            [kit, longNote = std::move(longNote), shortNote = std::move(shortNote)](const V4SceneFrame& f) {
                V4SceneKit::Runs wordy = kit.runs();
                // Text and selection have separate values, since the note is there one step before
                // it is selected. Both end with step 3, so the selection goes as the short note
                // comes.
                wordy.appendSelected(longNote, f.shown({0, 1, 2, 3}, 0.25), f.shown({1, 2, 3}, 0.2));
                V4SceneKit::Runs shortened = kit.runs();
                shortened.appendFixed(shortNote, f.shown({4}, 0.25), f.since(4));
                // Shared by the badge and the chips, so the two rise as one row.
                const double bar = f.shown({2, 3, 4}, 0.25);
                ui::View chips =
                    ui::HStack({.spacing = 5}, {kit.chip(V4Text("Improve"), 0, 11, 3, 7),
                                                kit.chip(V4Text("Translate"), 0, 11, 3, 7),
                                                kit.chip(V4Text("Shorten"), f.shown({3, 4}, 0.2), 11, 3, 7)});
                return V4SceneKit::sceneStack(
                    kit.window(V4Text("Notes"), {}, twoLayers(kit, wordy, shortened)),
                    V4SceneKit::actionRow(
                        false, {sceneRise(kit.sparklesBadge(), bar), sceneRise(std::move(chips), bar)}));
            }};
}

} // namespace marlet
