/*
 * Builds the settings home page from the stored settings and the window state: a heading, then the
 * feature rows beside the selected feature's stage. A click on a row only stores the choice in
 * V4State, while its switch goes through toggle() to the controller, and the next redraw reads
 * both back. visibleFeatures() decides for the rows, the selection and the stage copies alike what
 * exists, so the three cannot disagree. The stage itself is built by stage(), which this code
 * calls once per visible feature to measure and once more to show.
 */
#include "settingswindow/home/V4HomePage.hpp"

#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/home/V4HomeFeatureRow.hpp"
#include "settings/home/V4HomeFeatureState.hpp"
#include "settings/home/V4HomeLayoutExample.hpp"
#include "settings/home/V4HomeProbe.hpp"
#include "settings/home/V4HomeSideBySide.hpp"
#include "settings/home/V4ShortcutAccess.hpp"
#include "settings/kit/V4MonthSavedLink.hpp"
#include "settings/kit/V4PageFrame.hpp"

#include <algorithm>
#include <string>

namespace marlet {

// Copies the observable settings into a plain value, so that the rows, key labels and stage can be
// computed from it without reaching into PrefsState.
V4HomeSettings V4HomePage::settings() const {
    return {.dictationKey = st->dictationKey.get(),
            .commandKey = st->commandKey.get(),
            .commandKeyToRestore = st->commandKeyToRestore.get(),
            .punctuationKey = st->punctuationKey.get(),
            .punctuationEnabled = st->punctuationEnabled.get(),
            .selectionActionsEnabled = st->selectionActionsEnabled.get(),
            .meetingsEnabled = st->meetingsEnabled.get(),
            .layoutEnabled = st->layoutEnabled.get(),
            .clipOn = st->clipOn.get()};
}

V4HomeKeys V4HomePage::keys() const {
    return V4HomeKeys::make(settings(), toggleMode);
}

// Dictation is never filtered out, so the list is not empty as long as the catalogue has it, and
// selectedFeature() can fall back on it.
std::vector<V4HomeFeature> V4HomePage::visibleFeatures() const {
    std::vector<V4HomeFeature> shown;
    for (V4HomeFeature feature : allV4HomeFeatures()) {
        if ((feature == V4HomeFeature::layout && !st->typingToolsAvailable.get()) ||
            (feature == V4HomeFeature::polish && !st->punctuationAvailable.get())) {
            continue;
        }
        shown.push_back(feature);
    }
    return shown;
}

V4HomeFeature V4HomePage::selectedFeature() const {
    const std::vector<V4HomeFeature> shown = visibleFeatures();
    const V4HomeFeature chosen = v4->homeFeature.get();
    // With layout chosen and the typing tools gone, this gives dictation; once the tools are back,
    // the stored choice shows again because nothing here overwrote it.
    return std::ranges::find(shown, chosen) != shown.end() ? chosen : V4HomeFeature::dictation;
}

void V4HomePage::toggle(V4HomeFeature feature, const PrefsState& st, V4HomeControlling* ctl) {
    // The switch below only picks the controller's method, and the single call at the end runs it.
    // A case that must not change anything returns before that.
    void (V4HomeControlling::*requirement)() = nullptr;
    switch (feature) {
    // Dictation has no switch of its own to flip.
    case V4HomeFeature::dictation:
        return;
    case V4HomeFeature::polish:
        if (!V4ShortcutAccess::ensure(false)) {
            return;
        }
        requirement = &V4HomeControlling::togglePolish;
        break;
    case V4HomeFeature::commands:
        // The access check is needed only to switch commands on. With a shortcut stored this press
        // switches them off, which must work without the microphone as well.
        if (!st.commandKey.get() && !V4ShortcutAccess::ensure(true)) {
            return;
        }
        requirement = &V4HomeControlling::setCommandShortcutEnabled;
        break;
    case V4HomeFeature::layout:
        requirement = &V4HomeControlling::toggleLayoutSwitcher;
        break;
    case V4HomeFeature::selection:
        requirement = &V4HomeControlling::toggleSelectionActions;
        break;
    case V4HomeFeature::meetings:
        requirement = &V4HomeControlling::toggleMeetings;
        break;
    case V4HomeFeature::clipboard:
        requirement = &V4HomeControlling::toggleClipboardHistory;
        break;
    }
    // Without a controller the access checks above have still run, but no setting changes.
    if (ctl) {
        (ctl->*requirement)();
    }
}

// The title line every page has, so that the header stays where it is on a switch to or from Home.
ui::View V4HomePage::heading() const {
    return V4PageFrame::heading(V4Text("Home"), V4MonthSaved{stats.savedSeconds(), v4}, p);
}

ui::View V4HomePage::list(V4HomeFeature selected) const {
    const V4HomeSettings now = settings();
    const V4HomeKeys keySet = keys();
    // Made once for all rows, so that every hint in one redraw speaks of the same example.
    const std::optional<V4HomeLayoutExample> example = V4HomeLayoutExample::make(false);
    std::vector<ui::View> rows;
    for (V4HomeFeature feature : visibleFeatures()) {
        const std::string raw(rawValue(feature));
        V4State* state = v4;
        // The two closures copy the pointers and the feature and do not capture this: the page is
        // a short-lived value made for one redraw, while a row can be clicked later. What they
        // point to has to outlive the row.
        ui::View row = V4HomeFeatureRow{V4HomeFeatureState::make(feature, now),
                                        V4HomeCopy::hint(feature, keySet, now.layoutEnabled, example),
                                        feature == selected,
                                        p,
                                        [state, feature] { state->homeFeature.set(feature); },
                                        [st = st, ctl = ctl, feature] { toggle(feature, *st, ctl); }};
        // The identity is the feature's raw value and not its position, so a row keeps it when
        // layout or proofreading appears or goes.
        rows.push_back(homeProbe(std::move(row), "row-" + raw).id(raw));
    }
    return homeProbe(ui::VStack({.spacing = 8}, std::move(rows)).frame(listWidth, std::nullopt), "list");
}

ui::View V4HomePage::stageColumn(V4HomeFeature selected) const {
    // One hidden copy of each visible feature's stage, stacked on top of each other, makes the
    // column as tall as the tallest: with stages of 300, 340 and 320 it is 340 whichever is
    // selected. The copies take no clicks and are kept from accessibility, or each control would
    // be found several times.
    std::vector<ui::View> layers;
    for (V4HomeFeature feature : visibleFeatures()) {
        layers.push_back(homeProbe(stage(feature, true)
                                       .fixedSize(false, true)
                                       .hidden()
                                       .allowsHitTesting(false)
                                       .accessibilityHidden(),
                                   "own-" + std::string(rawValue(feature))));
    }
    // The stage on show takes the height the copies give the column, so no feature changes it.
    ui::View shownStage = homeProbe(ui::Shape::rectangle()
                                        .fill(ui::Color::clear())
                                        .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity})
                                        .overlay(stage(selected, false).id(std::string(rawValue(selected)))),
                                    "stage");
    // The shown stage is an overlay and not another layer, so it is given the stack's size and
    // adds nothing to it.
    return ui::ZStack(ui::Alignment::top(), std::move(layers))
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::top()})
        .overlay(std::move(shownStage));
}

ui::View V4HomePage::body() const {
    const bool compact = v4->compact;
    const V4HomeFeature selected = selectedFeature();
    ui::View label =
        V4Font::styled(
            ui::Text(InterfaceText::written([&] { return uppercasedForInterface(V4HomeCopy::features()); })),
            {.size = 10.5, .weight = ui::FontWeight::semibold, .tracking = 0.06})
            .foreground(p.ter())
            .padding({.top = compact ? 4.0 : 13.0, .leading = 2, .bottom = 7});
    // Takes its own height and not the one offered, so the list and the stage are not stretched to
    // fill a tall window.
    ui::View features = ui::CustomLayout(V4HomeSideBySide{12}, {list(selected), stageColumn(selected)})
                            .fixedSize(false, true);
    // The padding comes before the 800 limit, so the margins count towards it. The outer frame
    // then takes whatever width the window has beyond that.
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                      {heading(), homeProbe(std::move(label), "heading"), std::move(features)})
        .padding(V4PageFrame::margins(compact))
        .frame({.maxWidth = 800, .alignment = ui::Alignment::leading()})
        .frame({.maxWidth = ui::infinity})
        .accessibilityIdentifier("settings-home-page");
}

} // namespace marlet
