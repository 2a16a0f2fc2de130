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
using namespace UpdateWindowState;
using Reason = UpdateNoUpdateReason::Kind;

ui::View updateWindow(const State& state) {
    auto spec = UpdateWindowCopy::specification(state);
    return ui::View(MarletDialogView{spec, spec.preferredWidth(), 560,
                                     std::make_shared<MarletDialogValues>(spec), [](const std::string&) {},
                                     [](bool) {}})
        .fixedSize(false, true);
}

} // namespace

void addUpdateScenes(SceneList& scenes) {
    const std::pair<const char*, State> states[] = {
        {"found", Found{"1.3", "1.2", {"Faster start", "Fewer dropped words", "A new beta channel"}, false}},
        {"found-site", Found{"1.3", "1.2", {"Faster start"}, true}},
        {"downloading", Downloading{"1.3", 12500000, 48000000}},
        {"downloading-unsized", Downloading{"1.3", 12500000, 0}},
        {"preparing", Preparing{0.4}},
        {"ready", Ready{}},
        {"installing", Installing{}},
        {"checking", Checking{}},
        {"latest", UpToDate{"1.2", {Reason::latest, ""}}},
        {"newer-than-latest", UpToDate{"1.4", {Reason::newerThanLatest, ""}}},
        {"nothing-for-this-mac", UpToDate{"1.2", {Reason::nothingForThisMac, ""}}},
        {"system-too-old", UpToDate{"1.2", {Reason::systemTooOld, "1.5"}}},
        {"failed-connection", Failed{UpdateFailure::connection}},
        {"failed-signature", Failed{UpdateFailure::signature}},
        {"failed-install", Failed{UpdateFailure::install}},
        {"failed-other", Failed{UpdateFailure::other}},
    };
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        std::string suffix = scheme == ui::ColorScheme::dark ? "-dark" : "-light";
        for (const auto& [name, state] : states) {
            scenes.add({.name = std::string("update-") + name + suffix,
                        .size = {460, 320},
                        .view = [state] { return updateWindow(state); },
                        .scheme = scheme,
                        .background = std::nullopt});
        }
    }
}

} // namespace marlet::tools
