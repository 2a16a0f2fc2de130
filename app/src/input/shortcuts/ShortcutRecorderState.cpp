#include "input/shortcuts/ShortcutRecorderState.hpp"

#include "common/Localization.hpp"

namespace marlet {

namespace {

using Validation = ShortcutBindingValidation::Kind;
using Refusal = ShortcutRecorderRefusal::Kind;

std::optional<ShortcutRecorderRefusal> refusalFor(const ShortcutBindingValidation& validation) {
    switch (validation.kind) {
    case Validation::valid:
        return std::nullopt;
    case Validation::needsPrimaryKey:
        return ShortcutRecorderRefusal{Refusal::modifiersOnly};
    case Validation::needsCommandControlOrOption:
        return ShortcutRecorderRefusal{Refusal::needsModifier};
    case Validation::reserved:
        return ShortcutRecorderRefusal{Refusal::reserved};
    case Validation::editing:
        return ShortcutRecorderRefusal{Refusal::editing};
    case Validation::conflict:
        return ShortcutRecorderRefusal{Refusal::conflict, validation.conflictName};
    }
    return std::nullopt;
}

} // namespace

std::optional<ShortcutBinding> ShortcutRecorderState::apply(const ShortcutCaptureEvent& event,
                                                            const std::vector<ShortcutConflict>& conflicts) {
    using Kind = ShortcutCaptureEvent::Kind;
    switch (event.kind) {
    case Kind::holding:
        heard = Heard{Heard::Kind::modifiers, std::nullopt, event.modifierKeyCodes};
        refusal.reset();
        savesOnRelease = event.binding &&
                         event.binding->validate(conflicts).kind == ShortcutBindingValidation::Kind::valid;
        return std::nullopt;
    case Kind::finished:
        heard = Heard{Heard::Kind::binding, event.binding, {}};
        savesOnRelease = false;
        refusal = refusalFor(event.binding->validate(conflicts));
        return refusal ? std::nullopt : event.binding;
    case Kind::modifiersOnly:
        heard = Heard{Heard::Kind::modifiers, std::nullopt, event.modifierKeyCodes};
        refusal = ShortcutRecorderRefusal{Refusal::modifiersOnly};
        savesOnRelease = false;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> ShortcutRecorderState::message() const {
    if (!refusal) {
        if (savesOnRelease) {
            return Localization::string("shortcut.recorder.ready", "Отпустите — и я запомню эту клавишу.");
        }
        return std::nullopt;
    }
    switch (refusal->kind) {
    case Refusal::modifiersOnly:
        return Localization::string("shortcut.recorder.modifiersOnly",
                                    "Добавьте букву — или отпустите и нажмите одну клавишу.");
    case Refusal::needsModifier:
        return Localization::string("shortcut.recorder.needsModifier",
                                    "Этой клавише нужен ⌘, ⌥ или ⌃. Зажмите его и нажмите её ещё раз.");
    case Refusal::reserved:
        return Localization::string("shortcut.recorder.reserved", "Это сочетание занято системой.");
    case Refusal::editing:
        return Localization::string("shortcut.recorder.editing",
                                    "Это сочетание приложения используют для правки текста.");
    case Refusal::conflict:
        return Localization::format("shortcut.recorder.conflict", "Уже используется: %1$@.",
                                    {refusal->conflictName});
    }
    return std::nullopt;
}

std::optional<std::string> ShortcutRecorderState::heardText() const {
    if (!heard) {
        return std::nullopt;
    }
    if (heard->kind == Heard::Kind::binding) {
        return ShortcutBinding::displayLabel(heard->binding);
    }
    std::string text;
    for (std::int64_t keyCode : heard->modifierKeyCodes) {
        if (auto binding = ShortcutBinding::modifierOnly(keyCode)) {
            text += (text.empty() ? "" : " + ") + ShortcutBinding::displayLabel(binding);
        }
    }
    return text;
}

} // namespace marlet
