/*
 * Builds the General settings page out of a language and startup group, an updates group and an
 * About group. The page reads the settings state while it assembles its rows, so each build shows
 * the values of that moment, and the controls write back through the window controller or the
 * shared page state. The updates group exists only where update checking is available. Release
 * notes stay folded behind one link row until a shared flag opens them, and the same notes supply
 * that row's hint.
 */
#include "common/AppIdentity.hpp"
#include "common/AppLanguage.hpp"
#include "common/BuildStamp.hpp"
#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "feedback/FeedbackAvailability.hpp"
#include "feedback/FeedbackWindowController.hpp"
#include "models/BundledReleaseNotes.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/V4StandOverrides.hpp"
#include "settings/kit/V4IconView.hpp"
#include "settings/kit/V4LinkRow.hpp"
#include "settings/kit/V4Select.hpp"
#include "settings/kit/V4Switch.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/pages/V4Pages.hpp"
#include "settingswindow/pages/V4Version.hpp"

namespace marlet {
namespace {

// The maker's name under the version; a name, never translated.
constexpr std::string_view makerName = "TORVANE";

} // namespace

// While the stand override is on, three fixed lines replace the real notes. Otherwise the bundled
// release notes win, and the lines from the build stamp step in only when the bundle has none. The
// result can still be empty, in which case general() leaves out the whole row.
std::vector<std::string> V4Pages::news() {
    if (V4StandOverrides::standMic()) {
        return {V4Text::localized("Text appears while you speak"),
                V4Text::localized("Double ⇧ works everywhere"), V4Text::localized("Acronyms stay acronyms")};
    }
    std::vector<std::string> notes = BundledReleaseNotes::notes();
    return notes.empty() ? BuildStamp::whatsNewLines() : notes;
}

// The closure keeps its own copy of the controller pointer instead of the page, so it does not
// depend on how long this page value lives. Without a controller a pick does nothing.
std::function<void(const std::string&)> V4Pages::appLanguagePick() const {
    return [c = ctl](const std::string& code) {
        if (c) {
            c->setInterfaceLanguage(code);
        }
    };
}

// The local build cannot register itself to open at login; its row says so.
ui::View V4Pages::openAtLoginSwitch() const {
    // In a local build the switch still shows the current autostart state; only the control itself
    // is disabled.
    return ui::View(V4Switch{.on = st->autostartOn.get(),
                             .disabled = AppIdentity::isLocal(),
                             .p = p,
                             .action = act(&PrefsWindow::toggleAutostart)})
        .accessibilityIdentifier("prefs-open-at-login");
}

// One action serves both hints that general() can show beside it, the update window and the
// download page. The button does not choose between them, so that choice must not be looked for
// here.
ui::View V4Pages::updateDownloadButton() const {
    return button(TableText{"update.download", "Скачать"}, act(&PrefsWindow::downloadUpdate),
                  ButtonKind::primary);
}

// The manual check stays usable whatever the switch says, because neither control depends on the
// other.
ui::View V4Pages::updateCheckAccessory() const {
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10},
                      {button(TableText{"update.checkNow", "Проверить сейчас"},
                              act(&PrefsWindow::checkForUpdates), ButtonKind::small),
                       V4Switch{.on = st->updateCheckAutomatic.get(),
                                .disabled = false,
                                .p = p,
                                .action = act(&PrefsWindow::toggleUpdateCheckAutomatic)}});
}

// The click only raises a flag in the page state that the closure holds; nothing here lowers it
// again.
ui::View V4Pages::licensesButton() const {
    return button(
        V4Text("Licenses"), [state = v4] { state->licenses.set(true); }, ButtonKind::secondary);
}

// Feedback has its own window; it needs no settings window behind it.
ui::View V4Pages::feedbackButton() const {
    return button(
        V4Text("Open…"), [] { FeedbackWindowController::shared().show(); }, ButtonKind::primary);
}

// The flag is read at the click, not when the page is built, so a click flips the current value
// even if the row was built earlier.
std::function<void()> V4Pages::whatsNewToggle() const {
    return [shared = local] { shared->news.set(!shared->news.get()); };
}

// Rows are identified by position and not by text, so two identical notes still get different ids.
ui::View V4Pages::whatsNewItem(std::size_t position, const std::string& text) const {
    // The notes are read in the interface language as the page is built.
    return row(InterfaceText::verbatim(text), std::nullopt, ui::View()).id(ui::Id(position));
}

ui::View V4Pages::general() const {
    std::vector<ui::View> groups;
    // "Same as macOS" travels the same path as "ru" and "en": its code goes to
    // setInterfaceLanguage like any other, so that method has to accept the system code too.
    groups.push_back(group(
        V4Text("Language and startup"),
        {selectRow(V4Text("App language"), std::nullopt,
                   ui::View(V4Select<std::string>{
                                .options = {{std::string(AppLanguage::systemCode), V4Text("Same as macOS")},
                                            // Each language in its own words.
                                            {"ru", InterfaceText::verbatim("Русский")},
                                            {"en", InterfaceText::verbatim("English")}},
                                .value = st->appLanguage.get(),
                                .p = p,
                                .fixedWidth = std::nullopt,
                                .pick = appLanguagePick()})
                       .accessibilityIdentifier("prefs-app-language"),
                   ui::View(V4IconView{V4Icon::gear, 15, 1.6}).foreground(p.acc()).frame(20, 20)),
         row(V4Text("Open at login"),
             AppIdentity::isLocal() ? std::optional(V4Text("Unavailable in Local test builds"))
                                    : std::nullopt,
             openAtLoginSwitch())}));

    if (st->updateCheckAvailable.get()) {
        std::vector<ui::View> rows;
        // This flag does not decide whether the group appears. It picks the hint of the version
        // row and adds the beta row, so it is read once for both.
        const bool updater = st->updaterAvailable.get();
        // A known newer version puts its row first, above the automatic check; with no version the
        // group starts at the automatic check.
        if (const std::optional<std::string> version = st->updateVersion.get()) {
            rows.push_back(row(
                InterfaceText(TableText{"update.available", "Доступна Marlet %1$@"}, {*version}),
                updater ? InterfaceText(V4Text("Opens the update window with the release notes"))
                        : TableText{"update.available.hint", "Откроется страница загрузки на сайте Marlet"},
                updateDownloadButton()));
        }
        // A status text takes the place of the standing explanation for as long as there is one.
        rows.push_back(row(TableText{"update.automatic", "Проверять обновления автоматически"},
                           st->updateStatus.get().value_or(TableText{
                               "update.automatic.hint",
                               "Раз в день Marlet спрашивает у сайта Marlet номер последней версии"}),
                           updateCheckAccessory()));
        if (updater) {
            rows.push_back(
                switchRow(V4Text("Beta versions"),
                          V4Text("New versions before everyone else. If you turn this off, you keep the "
                                 "current version until the next stable release"),
                          st->updateBeta.get(), &PrefsWindow::toggleUpdateChannel));
        }
        groups.push_back(group(V4Text("Updates"), std::move(rows)));
    }

    std::vector<ui::View> about;
    about.push_back(row(InterfaceText::verbatim("Marlet " + V4Version::text()),
                        InterfaceText::verbatim(std::string(makerName)), licensesButton()));
    if (FeedbackAvailability::isAvailable()) {
        about.push_back(row(V4Text("Send feedback"),
                            V4Text("A problem, idea, or question — no dictation text or audio"),
                            feedbackButton()));
    }
    const std::vector<std::string> items = news();
    if (!items.empty()) {
        InterfaceText hint = InterfaceText::verbatim(items.front());
        if (items.size() > 1) {
            // The first point's own full stop would stand before the dash: the sentence goes on.
            std::string first = items.front();
            // Exactly one closing full stop is cut: "Faster start." becomes "Faster start", while
            // "And more..." keeps its dots. The work is done on a copy, so the opened list still
            // shows the point unchanged.
            if (first.ends_with('.') && !first.ends_with("..")) {
                first.pop_back();
            }
            // The count leaves out the point already quoted: three notes starting with "Faster
            // start." give "Faster start — and 2 more" in English. A single note never gets here
            // and keeps its full stop.
            hint = V4Text("%@ — and %@ more").filled({first, std::to_string(items.size() - 1)});
        }
        // Read once, so the chevron and the rows below it cannot disagree within one build.
        const bool open = local->news.get();
        about.push_back(V4LinkRow{.label = V4Text("What’s new"),
                                  .hint = hint,
                                  .value = std::nullopt,
                                  .chevron = open ? V4Icon::down : V4Icon::chev,
                                  .p = p,
                                  .action = whatsNewToggle()});
        if (open) {
            // The list starts at the first note again, although the hint quotes it, so the opened
            // row shows every point in full.
            for (std::size_t i = 0; i < items.size(); ++i) {
                about.push_back(whatsNewItem(i, items[i]));
            }
        }
    }
    groups.push_back(group(V4Text("About"), std::move(about)));
    return frame(V4Text("General"), std::move(groups));
}

} // namespace marlet
