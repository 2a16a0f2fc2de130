/*
 * Turns capture events into what the recorder shows and what it may commit. `apply` is where the
 * state changes: it notes what was heard, has a binding validated against the conflicts, and
 * either keeps a refusal or hands the binding back. `message` and `heardText` read that state and
 * put it into words. The free functions lead from a validation result to a refusal, and from a
 * chord's use to its sentence.
 */
#include "input/shortcuts/ShortcutRecorderState.hpp"

#include "common/Localization.hpp"

namespace marlet {

namespace {

using Validation = ShortcutBindingValidation::Kind;
using Refusal = ShortcutRecorderRefusal::Kind;

// Expects one of the three taken kinds, as `refusalFor` passes it; another kind would come out as
// `menu`.
Refusal takenKind(Validation kind) {
    return kind == Validation::reserved  ? Refusal::reserved
           : kind == Validation::editing ? Refusal::editing
                                         : Refusal::menu;
}

// No value means accepted, and `apply` then hands the binding on. A validation kind left without a
// case here would reach the last return and be accepted too.
std::optional<ShortcutRecorderRefusal> refusalFor(const ShortcutBindingValidation& validation) {
    switch (validation.kind) {
    case Validation::valid:
        return std::nullopt;
    case Validation::needsPrimaryKey:
        return ShortcutRecorderRefusal{Refusal::modifiersOnly};
    case Validation::needsCommandControlOrOption:
        return ShortcutRecorderRefusal{Refusal::needsModifier};
    case Validation::reserved:
    case Validation::editing:
    case Validation::menu:
        return ShortcutRecorderRefusal{takenKind(validation.kind),
                                       validation.use.value_or(ShortcutChordUse{})};
    case Validation::conflict:
        return ShortcutRecorderRefusal{Refusal::conflict, validation.conflictName};
    }
    return std::nullopt;
}

// What the system does with a chord, as its preferences name the list it stands in.
std::string systemWords(platform::SystemChords::Group group) {
    using enum platform::SystemChords::Group;
    switch (group) {
    case inputSources:
        return Localization::string("shortcut.use.inputSources", "переключение раскладок");
    case appSwitcher:
        return Localization::string("shortcut.use.appSwitcher", "переключение программ");
    case keyboard:
        return Localization::string("shortcut.use.keyboard", "управление с клавиатуры");
    case spotlight:
        return Localization::string("shortcut.use.spotlight", "Spotlight");
    case missionControl:
        return Localization::string("shortcut.use.missionControl", "Mission Control");
    case display:
        return Localization::string("shortcut.use.display", "яркость дисплея");
    case launchpadAndDock:
        return Localization::string("shortcut.use.dock", "Dock");
    case screenshots:
        return Localization::string("shortcut.use.screenshots", "снимки экрана");
    case accessibility:
        return Localization::string("shortcut.use.accessibility", "универсальный доступ");
    case appShortcuts:
        return Localization::string("shortcut.use.helpMenu", "меню «Справка»");
    case forceQuit:
        return Localization::string("shortcut.use.forceQuit", "принудительное завершение программ");
    case lockAndLogOut:
        return Localization::string("shortcut.use.lockAndLogOut", "блокировка экрана и выход из системы");
    case diagnostics:
        return Localization::string("shortcut.use.diagnostics", "диагностика системы");
    }
    return {};
}

std::string menuWords(platform::StandardMenus::Menu menu) {
    using enum platform::StandardMenus::Menu;
    switch (menu) {
    case application:
        return Localization::string("shortcut.menu.application", "меню программы");
    case file:
        return Localization::string("shortcut.menu.file", "меню «Файл»");
    case edit:
        return Localization::string("shortcut.menu.edit", "меню «Правка»");
    case format:
        return Localization::string("shortcut.menu.format", "меню «Формат»");
    case view:
        return Localization::string("shortcut.menu.view", "меню «Вид»");
    case window:
        return Localization::string("shortcut.menu.window", "меню «Окно»");
    case help:
        return Localization::string("shortcut.menu.help", "меню «Справка»");
    }
    return {};
}

// The refusal of a chord something answers, with what it does and, when it is so only on another of
// the person's layouts, which one.
std::string takenMessage(const ShortcutChordUse& use) {
    std::string message;
    // The words for the group or the menu fill the `%1$@` slot: the Spotlight group ends the
    // sentence with "Spotlight." and the File menu ends it with "меню «Файл».". The text field
    // sentence has no slot, as there is no detail to name.
    switch (use.taker) {
    case ShortcutChordUse::Taker::system:
        message = Localization::format("shortcut.recorder.reserved", "Это сочетание занято macOS: %1$@.",
                                       {systemWords(use.group)});
        break;
    case ShortcutChordUse::Taker::textField:
        message = Localization::string("shortcut.recorder.editing",
                                       "Это сочетание приложения используют для правки текста.");
        break;
    case ShortcutChordUse::Taker::menu:
        message = Localization::format("shortcut.recorder.menu", "Это сочетание занято в программах: %1$@.",
                                       {menuWords(use.menu)});
        break;
    }
    // Added behind whichever sentence was chosen, as a bracketed one of its own: a layout named
    // French gives "(В раскладке «French».)" after the full stop and a space.
    if (!use.layoutName.empty()) {
        message += " " + Localization::format("shortcut.recorder.onLayout", "(В раскладке «%1$@».)",
                                              {use.layoutName});
    }
    return message;
}

} // namespace

std::optional<ShortcutBinding> ShortcutRecorderState::apply(const ShortcutCaptureEvent& event,
                                                            const std::vector<ShortcutConflict>& conflicts) {
    using Kind = ShortcutCaptureEvent::Kind;
    // All three cases set `heard`, `refusal` and `savesOnRelease`, so nothing lingers from the
    // event before. A refusal kept into the next hold, for instance, would hide the promise to
    // save.
    switch (event.kind) {
    case Kind::holding:
        heard = Heard{Heard::Kind::modifiers, std::nullopt, event.modifierKeyCodes};
        refusal.reset();
        // While keys are held, a failed validation is not shown as a refusal, since the person may
        // still add a key; it just withholds the promise. A lone modifier that another shortcut
        // uses gets its refusal when the finished event comes.
        savesOnRelease = event.binding &&
                         event.binding->validate(conflicts).kind == ShortcutBindingValidation::Kind::valid;
        return std::nullopt;
    case Kind::finished:
        // A finished event must carry a binding, which is dereferenced below. It is kept as heard
        // even if refused, so the popover shows the chord together with the reason.
        heard = Heard{Heard::Kind::binding, event.binding, {}};
        savesOnRelease = false;
        refusal = refusalFor(event.binding->validate(conflicts));
        return refusal ? std::nullopt : event.binding;
    case Kind::modifiersOnly:
        // The codes stay in `heard`, so the modifiers remain readable above the advice to add a
        // letter.
        heard = Heard{Heard::Kind::modifiers, std::nullopt, event.modifierKeyCodes};
        refusal = ShortcutRecorderRefusal{Refusal::modifiersOnly};
        savesOnRelease = false;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> ShortcutRecorderState::message() const {
    // The refusal is asked first, though `apply` leaves no state with both a refusal and a
    // promise.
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
    case Refusal::editing:
    case Refusal::menu:
        return takenMessage(refusal->use.value_or(ShortcutChordUse{}));
    case Refusal::conflict:
        return Localization::format("shortcut.recorder.conflict", "Уже используется: %1$@.",
                                    {refusal->conflictName});
    }
    return std::nullopt;
}

std::optional<std::string> ShortcutRecorderState::heardText() const {
    // No value means no event yet, and the popover then falls back to the current binding or the
    // prompt. An event that named no modifier gives an empty string instead, which counts as
    // heard.
    if (!heard) {
        return std::nullopt;
    }
    if (heard->kind == Heard::Kind::binding) {
        return ShortcutBinding::displayLabel(heard->binding);
    }
    std::string text;
    for (std::int64_t keyCode : heard->modifierKeyCodes) {
        // Codes that make no lone-modifier binding are skipped. The separator depends on the text
        // so far, not on the position: labels A and B give "A + B", and if the first code is
        // skipped, B stands without a leading plus.
        if (auto binding = ShortcutBinding::modifierOnly(keyCode)) {
            text += (text.empty() ? "" : " + ") + ShortcutBinding::displayLabel(binding);
        }
    }
    return text;
}

} // namespace marlet
