// The app's own views as render-windows draws them: a dialog of the dialog kit, the undo toast and a
// settings page of the control kit, light and dark.
#include "design/MarletDialogSpecification.hpp"
#include "design/MarletDialogValues.hpp"
#include "design/MarletDialogView.hpp"
#include "design/MarletUndoToast.hpp"
#include "design/V4Glow.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/kit/V4Group.hpp"
#include "settings/kit/V4LinkRow.hpp"
#include "settings/kit/V4MonthSavedLink.hpp"
#include "settings/kit/V4PageFrame.hpp"
#include "settings/kit/V4Row.hpp"
#include "settings/kit/V4Seg.hpp"
#include "settings/kit/V4Switch.hpp"
#include "tools/render-windows/SceneList.hpp"

namespace marlet::tools {
namespace {

namespace ui = platform::ui;
using Role = MarletDialogRole;

ui::View dialog() {
    MarletDialogSpecification s = MarletDialogSpecification::fromButtons(
        "Rename the speaker", "person", {"The new name shows in every transcript of the meeting."},
        {{"rename", "Rename", Role::primary}, {"cancel", "Cancel", Role::secondary}},
        {MarletDialogField::textField("Speaker 1")});
    // At its fitting height, as the dialog panel sizes itself.
    return ui::View(MarletDialogView{s, 380, 560, std::make_shared<MarletDialogValues>(s),
                                     [](const std::string&) {}, [](bool) {}})
        .fixedSize(false, true);
}

ui::View settingsPage(ui::ColorScheme scheme) {
    V4Palette p = V4Palette::current(scheme);
    std::vector<ui::View> rows{
        V4Row{"Keep the Mac awake", std::nullopt, std::nullopt, "While a dictation or a meeting runs", false,
              p, V4Switch{true, false, p, [] {}}},
        V4Row{"Sounds", std::nullopt, std::nullopt, std::nullopt, false, p, V4Switch{false, false, p, [] {}}},
        V4Row{"Punctuation", std::nullopt, std::nullopt, std::nullopt, false, p,
              V4Seg<int>{{{0, "Auto"}, {1, "Spoken"}, {2, "Off"}}, 0, p, [](const int&) {}}},
        V4LinkRow{"Microphone", std::nullopt, "MacBook Air", V4Icon::chev, p, [] {}},
    };
    ui::View page = V4PageFrame{
        "General", p, false,
        V4Group{"Dictation", std::nullopt, ui::Text("Changes apply to the next dictation."), p, rows}};
    return ui::ZStack(ui::Alignment::topLeading(),
                      {V4Glow{scheme == ui::ColorScheme::dark},
                       page.environment<V4MonthSavedKey>(V4MonthSaved{3899, [] {}})})
        .foreground(p.ink());
}

} // namespace

void addAppScenes(SceneList& scenes) {
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        std::string suffix = scheme == ui::ColorScheme::dark ? "-dark" : "-light";
        scenes.add({.name = "dialog" + suffix,
                    .size = {380, 260},
                    .view = dialog,
                    .scheme = scheme,
                    .background = std::nullopt});
        scenes.add({.name = "settings-page" + suffix,
                    .size = {684, 520},
                    .view = [scheme] { return settingsPage(scheme); },
                    .scheme = scheme});
    }
    scenes.add({.name = "undo-toast", .size = {360, 80}, .view = [] {
                    return ui::View(MarletUndoToastBody{
                                        {"toast", "Clipboard history cleared", 5, true, "clipboard-history"},
                                        Water::current(ui::ColorScheme::light),
                                        [] {}})
                        .padding(16);
                }});
}

} // namespace marlet::tools
