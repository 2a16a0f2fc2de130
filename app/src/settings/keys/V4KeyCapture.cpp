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
        return V4Text("Add a letter, or press just one key").resolvedString();
    case Kind::needsModifier:
        return V4Text("Hold ⌘, ⌥ or ⌃ first, then the key").resolvedString();
    case Kind::reserved:
        return V4Text("macOS already uses this shortcut").resolvedString();
    case Kind::editing:
        return V4Text("Apps use this shortcut for editing").resolvedString();
    case Kind::conflict:
        break;
    }
    return V4Text("Already used by %@").filled({refusal.conflictName}).resolvedString();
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
