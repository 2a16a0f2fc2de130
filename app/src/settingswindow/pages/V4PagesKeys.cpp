#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "platform/ui/Shape.hpp"
#include "settings/keys/V4KeyColors.hpp"
#include "settings/keys/V4KeyboardMap.hpp"
#include "settings/keys/V4Keycap.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {
namespace {

// Shown while no dictation shortcut is stored; nothing writes it.
const V4Key defaultDictationKey{"⌘", "r", false, std::nullopt};

ui::View dot(ui::Color color) {
    return ui::Shape::circle().fill(color).frame(8, 8);
}

} // namespace

const V4Pages::KeyColor& V4Pages::keyColors(Shortcut shortcut) {
    static const KeyColor dictation{V4KeyColors::dictation, "Dictation"};
    static const KeyColor command{V4KeyColors::commands, "Voice command"};
    static const KeyColor polish{V4KeyColors::polish, "Proofread"};
    switch (shortcut) {
    case Shortcut::dictation:
        return dictation;
    case Shortcut::command:
        return command;
    case Shortcut::polish:
        return polish;
    }
    return dictation;
}

std::string V4Pages::dictationKeyLabel() const {
    return V4Key::make(st->dictationKey.get()).value_or(defaultDictationKey).label();
}

std::vector<ShortcutConflict> V4Pages::keyConflicts(Shortcut shortcut) const {
    std::vector<ShortcutConflict> conflicts;
    auto add = [&](const std::optional<ShortcutBinding>& binding, std::string_view key,
                   std::string_view name) {
        if (binding) {
            conflicts.push_back({*binding, Localization::string(key, name)});
        }
    };
    const std::optional<ShortcutBinding> dictation = st->dictationKey.get();
    const std::optional<ShortcutBinding> command = st->commandKey.get();
    const std::optional<ShortcutBinding> polish = st->punctuationKey.get();
    if (shortcut != Shortcut::dictation) {
        add(dictation, "prefs.keys.dictation", "Диктовка");
    }
    if (shortcut != Shortcut::command) {
        add(command, "prefs.keys.command", "Голосовые команды");
    }
    if (shortcut != Shortcut::polish) {
        add(polish, "prefs.home.correction", "Исправление ошибок");
    }
    return conflicts;
}

ui::View V4Pages::keys() const {
    PrefsWindow* const c = ctl;
    const V4Key dictationKey = V4Key::make(st->dictationKey.get()).value_or(defaultDictationKey);
    const std::optional<V4Key> commandKey = V4Key::make(st->commandKey.get());
    const std::optional<ShortcutBinding> polishBinding =
        st->punctuationAvailable.get() ? st->punctuationKey.get() : std::nullopt;
    const std::optional<V4Key> polishKey = V4Key::make(polishBinding);

    std::vector<V4KeyboardMap::Entry> hot;
    auto light = [&](const V4Key& key, Shortcut shortcut) {
        hot.push_back({key, keyColors(shortcut).color, V4Text::localized(keyColors(shortcut).caption)});
    };
    light(dictationKey, Shortcut::dictation);
    if (commandKey) {
        light(*commandKey, Shortcut::command);
    }
    if (polishKey) {
        light(*polishKey, Shortcut::polish);
    }

    auto keycap = [&](const V4Key& key, std::optional<V4KeyRecorder> recorder) {
        return V4Keycap{key, p, std::move(recorder), false, false, nullptr};
    };
    // The dictation and command shortcuts cannot be cleared: a pick without a binding changes nothing.
    auto setter = [c](void (PrefsWindow::*set)(const ShortcutBinding&)) {
        return [c, set](std::optional<ShortcutBinding> binding) {
            if (c && binding) {
                (c->*set)(*binding);
            }
        };
    };

    std::vector<ui::View> rows;
    const bool toggle = local->mode() == DictationInputMode::toggle;
    rows.push_back(row(
        V4Text::localized("Dictation"),
        V4Text::localized(toggle ? "Hold and speak; or press, speak, press again" : "Hold and speak"),
        keycap(dictationKey, V4KeyRecorder{st->dictationKey.get(), false, keyConflicts(Shortcut::dictation),
                                           setter(&PrefsWindow::setDictationShortcut)}),
        dot(keyColors(Shortcut::dictation).color)));
    if (commandKey) {
        rows.push_back(row(
            V4Text::localized("Voice command"), V4Text::localized("Hold and say what to do"),
            keycap(*commandKey, V4KeyRecorder{st->commandKey.get(), false, keyConflicts(Shortcut::command),
                                              setter(&PrefsWindow::setCommandShortcut)}),
            dot(keyColors(Shortcut::command).color)));
    }
    if (polishKey) {
        rows.push_back(
            row(V4Text::localized("Proofread"),
                V4Text::localized("Typos, punctuation and capitals in the current paragraph. ⌫ while picking "
                                  "removes the key"),
                keycap(*polishKey, V4KeyRecorder{polishBinding, true, keyConflicts(Shortcut::polish),
                                                 [c](std::optional<ShortcutBinding> binding) {
                                                     if (c) {
                                                         c->setPolishShortcut(binding);
                                                     }
                                                 }}),
                dot(keyColors(Shortcut::polish).color)));
    }
    if (st->typingToolsAvailable.get()) {
        rows.push_back(row(V4Text::localized("Convert the last word"),
                           V4Text::localized("Last word: руддщ → hello"), V4Keycap::doubleRightShift(p)));
    }

    return frame(
        "Keyboard shortcuts",
        {group("What each key does", {V4KeyboardMap{std::move(hot), p}}),
         group("Assigned keys", std::move(rows),
               V4Text::localized(
                   "Click a key on the right, then press the new one: ⌘, ⌥, ⌃, ⇧ or Fn alone, or ⌘, ⌥, ⌃ "
                   "with another key. Esc cancels."))});
}

} // namespace marlet
