/*
 * Builds two switch rows that differ only in their texts, their defaults key and their state. On
 * the first build each state is filled from the stored setting; from then on a click flips the
 * state and writes it back under the same key. The state is what the switch shows, and the store
 * is not read again while the rows live.
 */
#include "settingswindow/pages/V4DictationFormatRows.hpp"

#include "common/V4Text.hpp"
#include "dictation/DictationOutputFormat.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/State.hpp"
#include "settings/kit/V4Box.hpp"
#include "settings/kit/V4Row.hpp"
#include "settings/kit/V4Switch.hpp"

#include <string_view>

namespace marlet {
namespace {

// The state and the key must belong to the same setting, as the switch shows the one and writes to
// the other. The action keeps the key as a view, not a copy, so its characters must outlive the
// row, as those of a constant do. The key also ends the row's accessibility identifier, which
// keeps the two switches apart.
ui::View dictationFormatRow(const V4Palette& p, const V4Text& label, const V4Text& hint, std::string_view key,
                            const ui::State<bool>& on) {
    return V4Row{.label = label,
                 .lead = std::nullopt,
                 .labelExtra = std::nullopt,
                 .hint = hint,
                 .warn = false,
                 .p = p,
                 .control = ui::View(V4Switch{.on = on.get(),
                                              .disabled = false,
                                              .p = p,
                                              .action =
                                                  [on, key] {
                                                      // The next toggle writes the negation of what the
                                                      // switch shows, whatever another writer stored
                                                      // meanwhile.
                                                      on.set(!on.get());
                                                      (void)platform::Defaults::standard().set(key, on.get());
                                                  }})
                                .accessibilityIdentifier("prefs-format-" + std::string(key))};
}

} // namespace

ui::View V4DictationFormatRows::body(ui::Context& context) const {
    const platform::Defaults& defaults = platform::Defaults::standard();
    // A setting that was never stored counts as off, so text keeps its capitals and final periods
    // until the user asks otherwise.
    const ui::State<bool> noCapital =
        context.state(defaults.boolValue(DictationOutputFormat::noLeadingCapitalKey).value_or(false));
    const ui::State<bool> noPeriod =
        context.state(defaults.boolValue(DictationOutputFormat::noFinalPeriodKey).value_or(false));
    return V4RowStack{
        p,
        {dictationFormatRow(
             p, V4Text("No leading capital"),
             V4Text(
                 "Every sentence starts lowercase; names, acronyms and dictionary words keep their capitals"),
             DictationOutputFormat::noLeadingCapitalKey, noCapital),
         dictationFormatRow(
             p, V4Text("No trailing period"),
             V4Text("For chats and search fields: question marks, exclamations and ellipses stay"),
             DictationOutputFormat::noFinalPeriodKey, noPeriod)}};
}

} // namespace marlet
