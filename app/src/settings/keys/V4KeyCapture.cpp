#include "settings/keys/V4KeyCapture.hpp"

#include "common/V4Text.hpp"
#include "input/shortcuts/SettingsHotkeyKeycapPresentation.hpp"
#include "input/shortcuts/ShortcutCaptureView.hpp"

#include <utility>

namespace marlet {
namespace {

std::string heldText(const std::vector<std::int64_t>& keyCodes) {
    std::string text;
    for (std::int64_t code : keyCodes) {
        text += SettingsHotkeyKeycapPresentation::forModifierKeyCode(code).glyph + " ";
    }
    return text + "…";
}

// What the system does with a chord, as its preferences name the list it stands in.
V4Text systemWords(platform::SystemChords::Group group) {
    using enum platform::SystemChords::Group;
    switch (group) {
    case inputSources:
        return V4Text("switching input sources");
    case appSwitcher:
        return V4Text("switching apps");
    case keyboard:
        return V4Text("keyboard navigation");
    case spotlight:
        return V4Text("Spotlight");
    case missionControl:
        return V4Text("Mission Control");
    case display:
        return V4Text("display brightness");
    case launchpadAndDock:
        return V4Text("the Dock");
    case screenshots:
        return V4Text("screenshots");
    case accessibility:
        return V4Text("accessibility");
    case appShortcuts:
        return V4Text("the Help menu");
    case forceQuit:
        return V4Text("Force Quit");
    case lockAndLogOut:
        return V4Text("locking and logging out");
    case diagnostics:
        return V4Text("system diagnostics");
    }
    return V4Text::verbatim({});
}

V4Text menuWords(platform::StandardMenus::Menu menu) {
    using enum platform::StandardMenus::Menu;
    switch (menu) {
    case application:
        return V4Text("app menu");
    case file:
        return V4Text("File menu");
    case edit:
        return V4Text("Edit menu");
    case format:
        return V4Text("Format menu");
    case view:
        return V4Text("View menu");
    case window:
        return V4Text("Window menu");
    case help:
        return V4Text("Help menu");
    }
    return V4Text::verbatim({});
}

// What answers the chord and, when it does so only on another of the person's layouts, which one.
std::string takenMessage(const ShortcutChordUse& use) {
    V4Text reason = V4Text("Apps use this shortcut for editing");
    switch (use.taker) {
    case ShortcutChordUse::Taker::system:
        reason = V4Text("macOS already uses this shortcut for %@").filled({systemWords(use.group)});
        break;
    case ShortcutChordUse::Taker::textField:
        break;
    case ShortcutChordUse::Taker::menu:
        reason = V4Text("Apps use this shortcut in their %@").filled({menuWords(use.menu)});
        break;
    }
    if (!use.layoutName.empty()) {
        reason = V4Text("%@ (on the %@ layout)").filled({reason, use.layoutName});
    }
    return reason.resolved();
}

} // namespace

V4KeyCapture::Verdict V4KeyCapture::Verdict::make(const ShortcutCaptureEvent& event,
                                                  const V4KeyRecorder& recorder) {
    // Every event is judged afresh: nothing heard before counts.
    ShortcutRecorderState state;
    if (std::optional<ShortcutBinding> accepted = state.apply(event, recorder.conflicts)) {
        recorder.pick(std::move(accepted));
        return {std::nullopt, std::nullopt, true};
    }
    if (state.refusal) {
        return {refusalMessage(*state.refusal), std::nullopt, false};
    }
    if (event.kind == ShortcutCaptureEvent::Kind::holding) {
        return {std::nullopt, heldText(event.modifierKeyCodes), false};
    }
    return {};
}

std::string V4KeyCapture::refusalMessage(const ShortcutRecorderRefusal& refusal) {
    using Kind = ShortcutRecorderRefusal::Kind;
    switch (refusal.kind) {
    case Kind::modifiersOnly:
        return V4Text("Add a letter, or press just one key").resolved();
    case Kind::needsModifier:
        return V4Text("Hold ⌘, ⌥ or ⌃ first, then the key").resolved();
    case Kind::reserved:
    case Kind::editing:
    case Kind::menu:
        return takenMessage(refusal.use.value_or(ShortcutChordUse{}));
    case Kind::conflict:
        break;
    }
    return V4Text("Already used by %@").filled({refusal.conflictName}).resolved();
}

void V4KeyCapture::apply(const ShortcutCaptureEvent& event) const {
    Verdict verdict = Verdict::make(event, recorder);
    problem.set(verdict.problem);
    held.set(verdict.held);
    if (verdict.done) {
        done();
    }
}

void V4KeyCapture::clear() const {
    if (recorder.allowsOff) {
        recorder.pick(std::nullopt);
    }
    done();
}

ui::View V4KeyCapture::body() const {
    return ShortcutCaptureView{
        .allowsOff = recorder.allowsOff,
        .onEvent = [capture = *this](const ShortcutCaptureEvent& event) { capture.apply(event); },
        .onCancel = done,
        .onClear = [capture = *this] { capture.clear(); }}
        .body();
}

} // namespace marlet
