/*
 * Builds a settings row whose switch shows a flag read from the defaults and, on a click, writes
 * the opposite value back there. Each body reads the flag anew, so the row holds no copy that
 * could go stale. A counter in the view state links the two ends: a defaults notification about
 * this key raises it, and reading it ties the body to that change.
 */
#include "quick/ClipboardMenuShortcutSetting.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "common/Localization.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "settings/kit/V4Row.hpp"
#include "settings/kit/V4Switch.hpp"

#include <memory>

namespace marlet {

ui::View ClipboardMenuShortcutSetting::body(ui::Context& context) const {
    using Token = platform::NotificationCenter::Token;
    auto revision = context.state(0);
    auto watch = context.state(std::shared_ptr<Token>());
    // The state keeps the token between bodies, so the observer is registered once and not again
    // at each redraw.
    if (!watch.get()) {
        auto token = std::make_shared<Token>(platform::NotificationCenter::defaultCenter().observe(
            std::string(platform::Defaults::didChangeNotification),
            [revision](const platform::Notification& note) {
                // A note without a string under "key", or with another key's name, leaves the
                // counter alone.
                const auto* key = note.userInfo.is_object() && note.userInfo.contains("key")
                                      ? &note.userInfo["key"]
                                      : nullptr;
                if (key && key->is_string() &&
                    key->get<std::string>() == ClipboardManager::menuShortcutEnabledKey) {
                    revision.set(revision.get() + 1);
                }
            }));
        watch.set(std::move(token));
    }
    (void)revision.get();
    // The counter only prompts a redraw; the value shown comes from here.
    const bool on = ClipboardManager::isMenuShortcutEnabled();
    const InterfaceText label = TableText{"clipboard.shortcut", "Меню буфера · ⌃⌥V"};
    ui::View control = ui::View(V4Switch{on, false, p,
                                         [on] {
                                             (void)platform::Defaults::standard().set(
                                                 ClipboardManager::menuShortcutEnabledKey, !on);
                                         }})
                           .accessibilityLabel(label.resolved());
    return ui::View(
        V4Row{.label = label,
              .lead = std::nullopt,
              .labelExtra = std::nullopt,
              .hint = TableText{"clipboard.shortcut.hint", "Открывает историю и закреплённые фрагменты"},
              .warn = false,
              .p = p,
              .control = control});
}

} // namespace marlet
