// The home page's stage: what it shows of the selected feature and the footer under its scene.
#include "common/V4Text.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/home/V4HomeFeatureState.hpp"
#include "settings/home/V4HomeFooterItems.hpp"
#include "settings/home/V4HomeFooterRow.hpp"
#include "settings/home/V4HomeKeyLine.hpp"
#include "settings/home/V4HomeProbe.hpp"
#include "settings/home/V4HomeStage.hpp"
#include "settings/home/V4ShortcutAccess.hpp"
#include "settings/scenes/V4HomeScenes.hpp"
#include "settings/scenes/V4SceneKit.hpp"
#include "settingswindow/home/V4HomePage.hpp"

#include <string>

namespace marlet {
namespace {

// Lists the bindings a new shortcut must not repeat, each with the title to name in the warning.
// Features without a shortcut are left out. The caller passes only the other features, so
// recording a feature's present shortcut again is no conflict with itself.
std::vector<ShortcutConflict>
conflicts(std::initializer_list<std::pair<V4Text, std::optional<ShortcutBinding>>> others) {
    std::vector<ShortcutConflict> found;
    for (const auto& [title, binding] : others) {
        if (binding) {
            found.push_back({*binding, title.resolved()});
        }
    }
    return found;
}

} // namespace

// Both the measuring copy and the stage on show come through here with the same content, the
// footer included. If something were built for only one of them, the height measured in
// stageColumn() would no longer fit what is shown.
ui::View V4HomePage::stage(V4HomeFeature feature, bool sizing) const {
    const V4HomeKeys keySet = keys();
    return V4HomeStage{
        V4HomeFeatureState::make(feature, settings()),
        InterfaceText::written([feature, keySet] { return V4HomeCopy::detail(feature, keySet); }),
        V4HomeScenes::make(feature, V4SceneKit{p, tint(feature, p), keySet}),
        stageFooter(feature),
        p,
        sizing};
}

// Reads all three bindings first, because each recorder edits one and needs the other two as
// conflicts. The callbacks capture the controller pointer and not this, as the page value may be
// gone by the time a shortcut is recorded.
ui::View V4HomePage::keyLine(V4HomeFeature feature) const {
    V4HomeControlling* owner = ctl;
    const ShortcutBinding dictation = st->dictationKey.get();
    const std::optional<ShortcutBinding> command = st->commandKey.get();
    const std::optional<ShortcutBinding> polish = st->punctuationKey.get();
    // Gives back a function and asks for nothing yet, so drawing the page does not bring up a
    // permission request.
    auto access = [](bool needsMicrophone) {
        return [needsMicrophone] { return V4ShortcutAccess::ensure(needsMicrophone); };
    };
    switch (feature) {
    case V4HomeFeature::commands:
        return V4HomeKeyLine{
            V4Key::make(keys().commands), p,
            V4KeyRecorder{command, false,
                          conflicts({{V4Text("Dictation"), dictation}, {V4Text("Proofreading"), polish}}),
                          [owner](std::optional<ShortcutBinding> binding) {
                              // An empty binding is dropped: this recorder can replace the command
                              // shortcut, and clearing it is left to the feature's switch.
                              if (owner && binding) {
                                  owner->setCommandShortcut(*binding);
                              }
                          }},
            access(true)};
    case V4HomeFeature::polish:
        return V4HomeKeyLine{
            V4Key::make(polish), p,
            V4KeyRecorder{polish, true,
                          conflicts({{V4Text("Dictation"), dictation}, {V4Text("Voice commands"), command}}),
                          [owner](std::optional<ShortcutBinding> binding) {
                              // Here an empty binding is passed on, since for the controller none
                              // means that proofreading's shortcut is off.
                              if (owner) {
                                  owner->setPolishShortcut(binding);
                              }
                          }},
            access(false)};
    // control() calls this for dictation, proofreading and commands only, so what is left here is
    // dictation. A new feature with a key needs its own case, or its line would edit the dictation
    // shortcut.
    default:
        return V4HomeKeyLine{
            V4Key::make(dictation), p,
            V4KeyRecorder{dictation, false,
                          conflicts({{V4Text("Voice commands"), command}, {V4Text("Proofreading"), polish}}),
                          [owner](std::optional<ShortcutBinding> binding) {
                              // Dictation always has a binding, so an empty one is never stored.
                              if (owner && binding) {
                                  owner->setDictationShortcut(*binding);
                              }
                          }},
            access(true)};
    }
}

// What stands on the left of the footer, or nothing. A feature without a control still gets its
// settings link from stageFooter().
std::optional<ui::View> V4HomePage::control(V4HomeFeature feature) const {
    switch (feature) {
    case V4HomeFeature::dictation:
    case V4HomeFeature::polish:
    case V4HomeFeature::commands:
        return keyLine(feature);
    case V4HomeFeature::layout:
        // The on-demand line appears only while the key set has a manual flip to tell about.
        if (keys().manualFlip) {
            return V4HomeFooterItems::onDemand(p);
        }
        return std::nullopt;
    case V4HomeFeature::clipboard:
        if (st->clipOn.get()) {
            V4State* state = v4;
            // The item count is taken at this redraw and captured by value, so the text written
            // later, for instance in another language, needs neither the page nor the clipboard
            // list.
            return homeProbe(V4HomeFooterItems::link(
                                 InterfaceText::written(
                                     [count = static_cast<std::int64_t>(st->clipboardItems.get().size())] {
                                         return V4HomeCopy::show(count);
                                     }),
                                 [state] {
                                     // The tab is chosen before the page changes, so History opens
                                     // on the clipboard and does not first show the tab used last.
                                     state->historyTab.set("clipboard");
                                     state->setPage(V4Page::history);
                                 },
                                 p),
                             "stage-show");
        }
        return std::nullopt;
    case V4HomeFeature::selection:
    case V4HomeFeature::meetings:
        break;
    }
    return std::nullopt;
}

// The page the link opens is looked up from the feature on the click, and its text is written from
// the feature too, so both follow from the one captured value.
ui::View V4HomePage::stageFooter(V4HomeFeature feature) const {
    V4State* state = v4;
    ui::View link =
        homeProbe(V4HomeFooterItems::link(
                      InterfaceText::written([feature] { return V4HomeCopy::settingsLink(feature); }),
                      [state, feature] { state->setPage(page(feature)); }, p)
                      .accessibilityIdentifier("settings-home-all-settings"),
                  "stage-all");
    // The footer row is always given two children, the control first and the link second. This
    // empty shape of no size holds the first place when there is no control, so the link stays the
    // second.
    ui::View none = ui::Shape::rectangle().fill(ui::Color::clear()).frame(0, 0);
    return ui::VStack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 8},
        {ui::CustomLayout(V4HomeFooterRow{10, 4}, {control(feature).value_or(none), std::move(link)})});
}

} // namespace marlet
