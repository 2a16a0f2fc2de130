// The update window in each of its states, no-update reasons and failures, as the update driver
// shows them.
#include "design/MarletDialogValues.hpp"
#include "design/MarletDialogView.hpp"
#include "models/UpdateWindowCopy.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <memory>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;
namespace UpdateState = UpdateWindowState;
using Reason = UpdateNoUpdateReason::Kind;

// The window's wording and buttons come from the dialog that UpdateWindowCopy makes for the state,
// so these scenes follow the copy without repeating it. The width is the dialog's own preferred
// one, while the height is fixed to what the content needs. Both callbacks do nothing, since a
// scene is only drawn, and each call makes fresh dialog values that no other scene shares.
ui::View updateWindow(const UpdateState::State& state) {
    auto dialog = UpdateWindowCopy::dialogFor(state);
    return ui::View(MarletDialogView{dialog, dialog.preferredWidth(), 560,
                                     std::make_shared<MarletDialogValues>(dialog), [](const std::string&) {},
                                     [](bool) {}})
        .fixedSize(false, true);
}

} // namespace

void addUpdateScenes(SceneList& scenes) {
    // Each name becomes the middle of a scene name, so it must stay unique here. The two downloads
    // differ only in their total, 48000000 against 0. With 16 states in two colour schemes, this
    // adds 32 scenes.
    const std::pair<const char*, UpdateState::State> states[] = {
        {"found",
         UpdateState::Found{
             "1.3", "1.2", {"Faster start", "Fewer dropped words", "A new beta channel"}, false}},
        {"found-site", UpdateState::Found{"1.3", "1.2", {"Faster start"}, true}},
        {"downloading", UpdateState::Downloading{"1.3", 12500000, 48000000}},
        {"downloading-unsized", UpdateState::Downloading{"1.3", 12500000, 0}},
        {"preparing", UpdateState::Preparing{0.4}},
        {"ready", UpdateState::Ready{}},
        {"installing", UpdateState::Installing{}},
        {"checking", UpdateState::Checking{}},
        {"latest", UpdateState::UpToDate{"1.2", {Reason::latest, ""}}},
        {"newer-than-latest", UpdateState::UpToDate{"1.4", {Reason::newerThanLatest, ""}}},
        {"nothing-for-this-mac", UpdateState::UpToDate{"1.2", {Reason::nothingForThisMac, ""}}},
        {"system-too-old", UpdateState::UpToDate{"1.2", {Reason::systemTooOld, "1.5"}}},
        {"failed-connection", UpdateState::Failed{UpdateFailure::connection}},
        {"failed-signature", UpdateState::Failed{UpdateFailure::signature}},
        {"failed-install", UpdateState::Failed{UpdateFailure::install}},
        {"failed-other", UpdateState::Failed{UpdateFailure::other}},
    };
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        std::string suffix = schemeSuffix(scheme);
        for (const auto& [name, state] : states) {
            // The view is built only when the scene is drawn, after this function has returned and
            // its array is gone, so the closure holds its own copy of the state.
            scenes.add({.name = std::string("update-") + name + suffix,
                        .size = {460, 320},
                        .view = [state] { return updateWindow(state); },
                        .scheme = scheme,
                        .background = std::nullopt});
        }
    }
}

} // namespace marlet::tools
