/*
 * Builds the Privacy settings page: permissions, what runs where, history, statistics and
 * diagnostics. The helpers at the top turn a permission or a count into a row or a button;
 * V4Pages::privacy then reads st, the platform permissions and the history stores, and puts the
 * groups in order. Nothing is cached between builds. Clicks leave through PrefsWindow actions,
 * through permission requests, or through v4, which switches to another settings page.
 */
#include "accessibility/PrivacyPermission.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "diagnostics/CrashDiagnostics.hpp"
#include "dictation/DictationHistory.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "quick/CloudActionHistory.hpp"
#include "settings/V4StandOverrides.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4ButtonStyle.hpp"
#include "settings/kit/V4Group.hpp"
#include "settings/kit/V4Switch.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {
namespace {

// The number goes in as plain digits from std::to_string, without grouping: a count of 1200 in
// "Show · %@" reads "Show · 1200".
InterfaceText privacyText(const V4Text& format, std::int64_t value) {
    return V4Pages::argumentText(format, std::to_string(value));
}

// Sampled at each build: a grant made in System Settings shows at the next one.
bool permissionAllowed(PrivacyPermission permission) {
    // The override does not work the same way for the three permissions: it makes microphone and
    // accessibility count as granted, but screen recording as not granted. With it on, the system
    // is not asked, since each case short-circuits on it.
    const bool stand = V4StandOverrides::permissionsGranted();
    const platform::Permissions& permissions = platform::Desktop::current().permissions();
    switch (permission) {
    case PrivacyPermission::microphone:
        return stand || permissions.microphoneStatus() == platform::Permissions::MicrophoneStatus::authorized;
    case PrivacyPermission::accessibility:
        return stand || permissions.isAccessibilityTrusted();
    case PrivacyPermission::screenRecording:
        return !stand && permissions.preflightScreenCapture();
    }
    // Reached when the value matches none of the cases above; it then counts as not granted, so
    // the row offers the request button.
    return false;
}

// Has two shapes. A granted permission is one row with a tick and no button; otherwise the row
// carries a request button and the permission's own instructions stand below it. The grant is
// looked up here, so callers pass just the texts and the permission.
ui::View permissionRow(const V4Pages& pages, const V4Text& label, const V4Text& hint,
                       PrivacyPermission permission) {
    const V4Palette& p = pages.p;
    if (permissionAllowed(permission)) {
        return pages.row(label, hint,
                         V4Font::styled(ui::Text::verbatim("✓ ") + ui::Text(V4Text("allowed")),
                                        {.size = 12, .weight = ui::FontWeight::semibold})
                             .foreground(p.acc()));
    }
    // Zero spacing keeps the instructions attached to their row; the gap below them comes from
    // their own padding. The button's lambda copies the permission because it runs on a click,
    // long after this function has returned.
    return ui::VStack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
        {pages.row(
             label, hint,
             pages.button(
                 V4Text("Allow…"), [permission] { permission.request(); }, V4Pages::ButtonKind::secondary)),
         V4Font::styled(ui::Text(InterfaceText::written([&] { return permission.instructions(); })),
                        {.size = 12})
             .foreground(p.sec())
             .fixedSize(false, true)
             .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
             .padding({0, 18, 12, 18})});
}

// Opens the History page on one of its lists: the list first, so the page opens on it.
std::function<void()> showHistoryList(V4State* v4, std::string tab) {
    // Captures the v4 pointer and an owned copy of the tab name, so the handler does not depend on
    // the page value that made it. The object behind v4 has to outlive the button.
    return [v4, tab = std::move(tab)] {
        v4->historyTab.set(tab);
        v4->setPage(V4Page::history);
    };
}

// The clipboard's count stays on one line at its caption size.
ui::View privacyShowButton(const V4Pages& pages, std::size_t count, std::string tab) {
    const InterfaceText title = privacyText(V4Text("Show · %@"), static_cast<std::int64_t>(count));
    // The tab name is compared here and moved away in the next statement; swapping the two would
    // compare a moved-from string and could lose the clipboard's caption size.
    ui::View label = tab == "clipboard" ? v4CaptionText(title) : ui::Text(title).font(ui::Font::system(12.5));
    return ui::Button(std::move(label), showHistoryList(pages.v4, std::move(tab)),
                      V4PlainButtonStyle{pages.p});
}

ui::View privacyControls(std::vector<ui::View> controls) {
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10}, std::move(controls));
}

} // namespace

// The first two rows are fixed statements: their badges stay the same when cloud processing is
// turned off. The third row is the one that reads st, and it shows the setting inverted. With
// cloudOn true the switch is off; a click calls toggleCloudActions, and once cloudOn is false the
// switch shows on.
std::vector<ui::View> V4Pages::privacyWhere() const {
    return {row(V4Text("Dictation, proofreading, layout fixes, meeting transcripts"), std::nullopt,
                V4Badge2{V4BadgeKind::local, V4Text("on this Mac"), p}),
            row(V4Text("Commands, actions for selected text, meeting notes"),
                V4Text("Only when you act; permission is asked once"),
                V4Badge2{V4BadgeKind::cloud, V4Text("cloud"), p}),
            // On while processing is off: the switch names the refusal, the setting the permission.
            row(V4Text("Turn off cloud processing"),
                V4Text("Turns off voice commands, actions for selected text and meeting notes"),
                ui::View(V4Switch{.on = !st->cloudOn.get(),
                                  .disabled = false,
                                  .p = p,
                                  .action = act(&PrefsWindow::toggleCloudActions)})
                    .accessibilityIdentifier("privacy-cloud-off"))};
}

ui::View V4Pages::privacy() const {
    std::vector<ui::View> groups;
    // Each row looks up its own grant, so one can show a tick while the next still shows its
    // button and instructions.
    groups.push_back(group(
        V4Text("Permissions"),
        {permissionRow(*this, V4Text("Microphone"), V4Text("Needed for dictation"),
                       PrivacyPermission::microphone),
         permissionRow(*this, V4Text("Accessibility"), V4Text("To type what you dictate into any text field"),
                       PrivacyPermission::accessibility),
         permissionRow(*this, V4Text("Screen Recording"), V4Text("Call audio and window text for commands"),
                       PrivacyPermission::screenRecording)}));

    groups.push_back(group(V4Text("What runs where"), privacyWhere()));

    // Cast because privacyText takes a std::int64_t. The number is shown just while saving is on;
    // the other text has no place for it.
    const auto limit = static_cast<std::int64_t>(DictationHistory::limit);
    // The counts come from different places: dictations and clipboard items from st, AI replies
    // from the shared CloudActionHistory at the moment of the build. The tab names "phrases",
    // "commands" and "clipboard" are written to v4->historyTab as they are, so they must stay in
    // step with what the History page expects. Dictations have no switch here but a button to the
    // Dictation page, while the other two are switched in place.
    groups.push_back(group(
        V4Text("History"),
        {row(V4Text("Recent dictations"),
             st->dictationHistoryOn.get()
                 ? privacyText(V4Text("Saving is on: up to %@ on this Mac. Manage it in Dictation."), limit)
                 : InterfaceText(V4Text("New dictations are not saved. Manage it in Dictation.")),
             privacyControls(
                 {privacyShowButton(*this, static_cast<std::size_t>(st->dictationHistoryCount.get()),
                                    "phrases"),
                  button(
                      V4Text("Dictation settings"), [v4 = v4] { v4->setPage(V4Page::dictation); },
                      ButtonKind::secondary)})),
         row(V4Text("AI replies"),
             privacyText(V4Text("Up to %@ on this Mac"),
                         static_cast<std::int64_t>(CloudActionHistory::maxItems)),
             privacyControls(
                 {privacyShowButton(*this, CloudActionHistory::shared().items().size(), "commands"),
                  ui::View(V4Switch{.on = st->commandHistoryOn.get(),
                                    .disabled = false,
                                    .p = p,
                                    .action = act(&PrefsWindow::toggleCommandHistory)})
                      .accessibilityIdentifier("privacy-reply-history")})),
         row(V4Text("Clipboard"),
             privacyText(V4Text("Up to %@ items, no password-manager copies"),
                         static_cast<std::int64_t>(ClipboardManager::max)),
             privacyControls({privacyShowButton(*this, st->clipboardItems.get().size(), "clipboard"),
                              V4Switch{.on = st->clipOn.get(),
                                       .disabled = false,
                                       .p = p,
                                       .action = act(&PrefsWindow::toggleClipboardHistory)}}))}));

    // The delete button does not depend on the switch above it, so numbers gathered earlier can be
    // deleted after collection has been turned off.
    groups.push_back(group(
        V4Text("Statistics"),
        {switchRow(TableText{"stats.enabled", "Собирать статистику"}, std::nullopt,
                   st->statsCollectionOn.get(), &PrefsWindow::toggleStatsCollection),
         row(TableText{"stats.delete", "Удалить статистику"}, std::nullopt,
             button(V4Text("Delete…"), act(&PrefsWindow::deleteStats), ButtonKind::secondary))},
        TableText{"stats.privacy.detail",
                  "Для статистики Marlet сохраняет числовые показатели: слова, знаки, правки, действия и "
                  "время. Тексты диктовок, переписок и встреч в статистике не сохраняются."}));

    // Collected in a vector because the number of rows depends on state: three with crash details
    // off, four with them on, and five when the last save also left an error text.
    std::vector<ui::View> diagnostics{
        switchRow(TableText{"diagnostics.local", "Сохранять сведения о сбоях"},
                  TableText{"diagnostics.local.hint",
                            "Технические сведения об Marlet хранятся на этом Mac. Отключение удаляет их. "
                            "Сохранённые вами отчёты останутся."},
                  st->crashDiagnosticsOn.get(), &PrefsWindow::toggleCrashDiagnostics)};
    // The export row and its error belong to the crash details, so both go when the switch is off,
    // even if diagnosticsSaveFailed still holds a text.
    if (st->crashDiagnosticsOn.get()) {
        diagnostics.push_back(
            row(TableText{"diagnostics.export.title", "Отчёт о сбоях"},
                TableText{"diagnostics.export.hint",
                          "Перед сохранением вы увидите, что входит в отчёт. Тексты и аудио не включаются."},
                ui::Button(v4CaptionText(TableText{"diagnostics.export", "Сохранить отчёт…"}),
                           CrashDiagnostics::exportReport, V4ButtonStyle{p, false})));
        // An empty string means there is no failure to show. Otherwise the text is set in the
        // danger colour, aligned to the trailing edge, and may wrap over several lines.
        if (!st->diagnosticsSaveFailed.get().empty()) {
            diagnostics.push_back(
                V4Font::styled(ui::Text(st->diagnosticsSaveFailed.get()), {.size = 12.5})
                    .foreground(p.danger())
                    .multilineTextAlignment(ui::TextAlignment::trailing)
                    .fixedSize(false, true)
                    .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::trailing()})
                    .padding({8, 18, 8, 18})
                    .accessibilityIdentifier("prefs-diagnostics-failed"));
        }
    }
    // Read once, as the switch, the wording of the support log row and that row's last argument
    // all follow it. If they were read apart, the row could deny the logging that the switch shows
    // as on.
    const bool logging = st->logTextOn.get();
    diagnostics.push_back(
        switchRow(TableText{"prefs.log.userTextFriendly", "Писать распознанный текст в журнал"},
                  TableText{"prefs.log.hintFriendly",
                            "Включайте временно, чтобы разобраться с ошибкой. Файл остаётся на этом Mac."},
                  logging, &PrefsWindow::toggleLogUserText));
    diagnostics.push_back(
        row(V4Text("Support log"),
            logging ? V4Text("Recognized text is being logged right now")
                    : V4Text("No audio; recognized text isn’t logged"),
            button(V4Text("Show in Finder"), act(&PrefsWindow::revealLog), ButtonKind::secondary),
            std::nullopt, logging));
    groups.push_back(group(V4Text("Diagnostics"), std::move(diagnostics)));
    return frame(V4Text("Privacy"), std::move(groups));
}

} // namespace marlet
