/*
 * Builds whatever lies over the settings page: the help card, the sign-in sheet, the model manager
 * or the share sheet, chosen by the kind of overlay held in the window's state. Closing the help
 * card or the model manager sets that state back to empty. The licenses flag counts for the blur
 * and for whether something is shown, but its sheet is not drawn here. The controller may be null,
 * so the model manager's actions check it before each call.
 */
#include "settingswindow/V4OverlayLayer.hpp"

#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/home/V4HelpCard.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/V4RootStatistics.hpp"
#include "settingswindow/account/V4SignInSheet.hpp"
#include "settingswindow/home/V4ShareSheet.hpp"

namespace marlet::V4OverlayLayer {
namespace {

// Each layer fills the whole window size, so the alignment places its content against the window
// and not against the page below.
ui::View windowFrame(ui::View content, ui::Alignment alignment) {
    return content.frame(V4State::windowSize.width, V4State::windowSize.height, alignment);
}

ui::View helpLayer(PrefsState& st, V4State& v4, const V4Overlay& help, const V4Palette& p) {
    // The handlers outlive this call, so they keep a pointer to the state; the state must live as
    // long as the view does.
    V4State* state = &v4;
    auto close = [state] { state->setOverlay(std::nullopt); };
    // A clear sheet under the card that closes the help on a click. The content shape gives the
    // invisible fill an area that takes clicks.
    ui::View outside = ui::Shape::rectangle()
                           .fill(ui::Color::clear())
                           .contentShape(ui::Shape::rectangle())
                           .onTap(close)
                           .accessibilityIdentifier("settings-help-outside");
    // An overlay without a topic opens the howcount help.
    ui::View card = V4HelpCard{.kind = help.topic.value_or(V4Help::howcount),
                               .anchor = help.anchor,
                               .window = V4State::windowSize,
                               .model = V4RootStatistics::model(st),
                               .p = p,
                               .close = close};
    // The card comes after the clear sheet and so lies above it; in the other order the sheet
    // would take the card's clicks.
    return windowFrame(ui::ZStack(ui::Alignment::topLeading(), {outside, card}), ui::Alignment::topLeading());
}

} // namespace

double blurRadius(const V4State& v4) {
    const std::optional<V4Overlay>& overlay = v4.overlay.get();
    // Help leaves the page sharp, as the card points at something on it; any other overlay, or the
    // licenses sheet, blurs it by 3.
    return v4.licenses.get() || (overlay && overlay->kind != V4Overlay::Kind::help) ? 3 : 0;
}

bool shown(const V4State& v4) {
    return v4.licenses.get() || v4.overlay.get().has_value();
}

V4ModelManager modelManager(PrefsState& st, V4State& v4, PrefsWindow* ctl, const V4Palette& p) {
    V4State* state = &v4;
    return V4ModelManager{
        .st = &st,
        .p = p,
        .select =
            [ctl](const std::string& modelID) {
                // Without a controller the press does nothing; the other actions that need one are
                // guarded in the same way.
                if (ctl) {
                    ctl->chooseModel(modelID, true);
                }
            },
        .remove =
            [ctl](const std::string& itemID) {
                if (ctl) {
                    ctl->deleteStoredModel(itemID);
                }
            },
        .downloadBridge =
            [ctl] {
                if (ctl) {
                    // False means the model is just downloaded: live typing is not switched on
                    // afterwards, and the install isn't refused for another engine.
                    ctl->installStreamingModel(false);
                }
            },
        .refresh =
            [ctl] {
                if (ctl) {
                    ctl->refreshModelStorage();
                }
            },
        .close = [state] { state->setOverlay(std::nullopt); },
        // Without a controller nothing would be deleted, so nothing is asked.
        .ask =
            [ctl](const MarletDialogSpecification& dialog) {
                // Without a controller the answer is the dialog's own cancel action, so the caller
                // goes on as if the person had declined.
                return ctl ? ctl->runOverWindow(dialog) : dialog.cancelAction;
            },
    };
}

ui::View view(PrefsState& st, V4State& v4, PrefsWindow* ctl, const V4Palette& p) {
    const std::optional<V4Overlay>& overlay = v4.overlay.get();
    // With the licenses sheet open and no overlay, this returns an empty view although shown() is
    // true.
    if (!overlay) {
        return ui::View();
    }
    switch (overlay->kind) {
    case V4Overlay::Kind::help:
        return helpLayer(st, v4, *overlay, p);
    case V4Overlay::Kind::signin:
        return windowFrame(V4SignInSheet{&v4, ctl, p}, ui::Alignment::center());
    case V4Overlay::Kind::models:
        return windowFrame(modelManager(st, v4, ctl, p), ui::Alignment::center());
    case V4Overlay::Kind::share:
        return windowFrame(V4ShareSheet{&st, &v4, p}, ui::Alignment::center());
    }
    return ui::View(); // every overlay is a case above
}

} // namespace marlet::V4OverlayLayer
