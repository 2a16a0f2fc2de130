/*
 * Builds the Keyboard shortcuts page: a keyboard map with the assigned keys lit, and a list in
 * which they can be recorded anew. Both halves read the bindings from the settings state and take
 * their colours from one place, so a dot in the list matches its key on the map. Each recorder
 * gets the current binding, the shortcuts held by the other functions and a closure that passes
 * the new key to the window controller. Dictation always appears, with a default if need be; voice
 * command and proofreading appear only when they have a key to show.
 */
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

// Proofreading's key counts only while proofreading can run.
std::optional<ShortcutBinding> polishBinding(const PrefsState& st) {
    return st.punctuationAvailable.get() ? st.punctuationKey.get() : std::nullopt;
}

// The dictation and command shortcuts cannot be cleared: a pick without a binding changes nothing.
std::function<void(std::optional<ShortcutBinding>)> setter(PrefsWindow* c,
                                                           void (PrefsWindow::*set)(const ShortcutBinding&)) {
    // The member pointer selects the target, so dictation and voice command can share this
    // closure. Proofreading needs its own, as its setter also takes an empty binding.
    return [c, set](std::optional<ShortcutBinding> binding) {
        if (c && binding) {
            (c->*set)(*binding);
        }
    };
}

} // namespace

const V4Pages::KeyColor& V4Pages::keyColors(Shortcut shortcut) {
    // These are built once, on the first call, and live until the program ends, so the returned
    // reference stays valid. The captions are kept unresolved and turned into text by the caller,
    // which lets them follow a change of language.
    static const KeyColor dictation{V4KeyColors::dictation, V4Text("Dictation")};
    static const KeyColor command{V4KeyColors::commands, V4Text("Voice command")};
    static const KeyColor polish{V4KeyColors::polish, V4Text("Proofread")};
    switch (shortcut) {
    case Shortcut::dictation:
        return dictation;
    case Shortcut::command:
        return command;
    case Shortcut::polish:
        return polish;
    }
    // Reached only by a value outside the three named ones; it keeps the function from ending
    // without a result.
    return dictation;
}

std::string V4Pages::dictationKeyLabel() const {
    // The default steps in whenever no key can be made from the binding, so the label has
    // something to show even before a shortcut is stored.
    return V4Key::make(st->dictationKey.get()).value_or(defaultDictationKey).label();
}

// Lists the keys taken by the other functions. The shortcut being edited is left out, or pressing
// its present key again would count as a conflict with itself. For the voice command, with
// dictation and proofreading both set, the list holds those two; unset bindings are skipped.
std::vector<ShortcutConflict> V4Pages::keyConflicts(Shortcut shortcut) const {
    std::vector<ShortcutConflict> conflicts;
    auto add = [&](const std::optional<ShortcutBinding>& binding, const TableText& name) {
        if (binding) {
            conflicts.push_back({*binding, Localization::string(name)});
        }
    };
    const std::optional<ShortcutBinding> dictation = st->dictationKey.get();
    const std::optional<ShortcutBinding> command = st->commandKey.get();
    // This reads the stored binding and not polishBinding(), so a proofreading key is still
    // reported as taken while proofreading is unavailable.
    const std::optional<ShortcutBinding> polish = st->punctuationKey.get();
    if (shortcut != Shortcut::dictation) {
        add(dictation, TableText{"prefs.keys.dictation", "Диктовка"});
    }
    if (shortcut != Shortcut::command) {
        add(command, TableText{"prefs.keys.command", "Голосовые команды"});
    }
    if (shortcut != Shortcut::polish) {
        add(polish, TableText{"prefs.home.correction", "Исправление ошибок"});
    }
    return conflicts;
}

ui::View V4Pages::keysMap(std::vector<V4KeyboardMap::Entry> hot, const V4Palette& p) {
    return V4KeyboardMap{std::move(hot), p};
}

V4Keycap V4Pages::dictationKeycap() const {
    // The keycap may show the default, but the recorder gets the stored binding as it is, possibly
    // empty, so the default is never presented to it as a stored choice.
    return V4Keycap{V4Key::make(st->dictationKey.get()).value_or(defaultDictationKey),
                    p,
                    V4KeyRecorder{st->dictationKey.get(), false, keyConflicts(Shortcut::dictation),
                                  setter(ctl, &PrefsWindow::setDictationShortcut)},
                    false,
                    false,
                    nullptr};
}

// The key comes from the caller, which has already checked that there is one; this method has no
// default to fall back on.
V4Keycap V4Pages::commandKeycap(const V4Key& key) const {
    return V4Keycap{key,
                    p,
                    V4KeyRecorder{st->commandKey.get(), false, keyConflicts(Shortcut::command),
                                  setter(ctl, &PrefsWindow::setCommandShortcut)},
                    false,
                    false,
                    nullptr};
}

V4Keycap V4Pages::polishKeycap(const V4Key& key) const {
    return V4Keycap{key,
                    p,
                    V4KeyRecorder{st->punctuationKey.get(), true, keyConflicts(Shortcut::polish),
                                  [c = ctl](std::optional<ShortcutBinding> binding) {
                                      // An empty binding is passed on here, unlike in setter(),
                                      // because that is how the proofreading key is removed.
                                      if (c) {
                                          c->setPolishShortcut(binding);
                                      }
                                  }},
                    false,
                    false,
                    nullptr};
}

V4Keycap V4Pages::convertWordKeycap() const {
    // This shortcut is fixed, so the keycap comes without a binding, a conflict list or a closure
    // from this page.
    return V4Keycap::doubleRightShift(p);
}

std::vector<ui::View> V4Pages::assignedKeys(bool toggle) const {
    std::vector<ui::View> rows;
    // The optional shortcut only selects the coloured dot. Converting the last word passes none,
    // since it is not lit on the map either.
    auto add = [&](const V4Text& label, const V4Text& hint, V4Keycap keycap, std::string_view identifier,
                   std::optional<Shortcut> shortcut) {
        rows.push_back(row(label, hint,
                           ui::View(std::move(keycap)).accessibilityIdentifier(std::string(identifier)),
                           shortcut ? std::optional(dot(keyColors(*shortcut).color)) : std::nullopt));
    };
    // The input mode changes the hint alone; the key and its recorder are the same in both modes.
    add(V4Text("Dictation"),
        toggle ? V4Text("Hold and speak; or press, speak, press again") : V4Text("Hold and speak"),
        dictationKeycap(), "prefs-keys-dictation", Shortcut::dictation);
    if (const std::optional<V4Key> key = V4Key::make(st->commandKey.get())) {
        add(V4Text("Voice command"), V4Text("Hold and say what to do"), commandKeycap(*key),
            "prefs-keys-command", Shortcut::command);
    }
    if (const std::optional<V4Key> key = V4Key::make(polishBinding(*st))) {
        add(V4Text("Proofread"),
            V4Text(
                "Typos, punctuation and capitals in the current paragraph. ⌫ while picking removes the key"),
            polishKeycap(*key), "prefs-keys-polish", Shortcut::polish);
    }
    if (st->typingToolsAvailable.get()) {
        add(V4Text("Convert the last word"), V4Text("Last word: руддщ → hello"), convertWordKeycap(),
            "prefs-keys-convert", std::nullopt);
    }
    return rows;
}

ui::View V4Pages::keys() const {
    std::vector<V4KeyboardMap::Entry> hot;
    // Missing keys are skipped, so callers can pass the result of V4Key::make unchecked. The
    // caption is resolved to plain text here, in the language of this build.
    auto light = [&](const std::optional<V4Key>& key, Shortcut shortcut) {
        if (key) {
            hot.push_back({*key, keyColors(shortcut).color, keyColors(shortcut).caption.resolved()});
        }
    };
    // The same default as on the keycap is used here, so the map and the list show the same
    // dictation key.
    light(V4Key::make(st->dictationKey.get()).value_or(defaultDictationKey), Shortcut::dictation);
    light(V4Key::make(st->commandKey.get()), Shortcut::command);
    light(V4Key::make(polishBinding(*st)), Shortcut::polish);

    return frame(
        V4Text("Keyboard shortcuts"),
        {group(V4Text("What each key does"), {keysMap(std::move(hot), p)}),
         group(V4Text("Assigned keys"), assignedKeys(local->mode() == DictationInputMode::toggle),
               V4Text("Click a key on the right, then press the new one: ⌘, ⌥, ⌃, ⇧ or Fn alone, or ⌘, ⌥, ⌃ "
                      "with another key. Esc cancels."))});
}

} // namespace marlet
