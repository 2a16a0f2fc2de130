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

std::vector<std::string> V4Pages::news() {
    if (V4StandOverrides::standMic()) {
        return {V4Text::localized("Text appears while you speak"),
                V4Text::localized("Double ⇧ works everywhere"), V4Text::localized("Acronyms stay acronyms")};
    }
    std::vector<std::string> notes = BundledReleaseNotes::notes();
    return notes.empty() ? BuildStamp::whatsNewLines() : notes;
}

ui::View V4Pages::general() const {
    PrefsWindow* const c = ctl;
    std::vector<ui::View> groups;

    const bool localBuild = AppIdentity::isLocal();
    groups.push_back(group(
        "Language and startup",
        {row(V4Text::localized("App language"),
             st->appLanguageRestartNeeded.get()
                 ? std::optional(V4Text::localized("Menus and other windows change language after a restart"))
                 : std::nullopt,
             V4Select<std::string>{
                 .options = {{std::string(AppLanguage::systemCode), V4Text::localized("Same as macOS")},
                             {"ru", "Русский"},
                             {"en", "English"}},
                 .value = st->appLanguage.get(),
                 .p = p,
                 .fixedWidth = std::nullopt,
                 .pick =
                     [c](const std::string& code) {
                         if (c) {
                             c->setInterfaceLanguage(code);
                         }
                     }},
             ui::View(V4IconView{V4Icon::gear, 15, 1.6}).foreground(p.acc()).frame(20, 20)),
         switchRow(V4Text::localized("Open at login"),
                   localBuild ? std::optional(V4Text::localized("Unavailable in Local test builds"))
                              : std::nullopt,
                   st->autostartOn.get(), &PrefsWindow::toggleAutostart, localBuild)}));

    if (st->updateCheckAvailable.get()) {
        std::vector<ui::View> rows;
        const bool updater = st->updaterAvailable.get();
        if (const std::optional<std::string> version = st->updateVersion.get()) {
            rows.push_back(row(Localization::format("update.available", "Доступна Marlet %1$@", {*version}),
                               updater ? V4Text::localized("Opens the update window with the release notes")
                                       : Localization::string("update.available.hint",
                                                              "Откроется страница загрузки на сайте Marlet"),
                               button(Localization::string("update.download", "Скачать"),
                                      act(&PrefsWindow::downloadUpdate), ButtonKind::primary)));
        }
        rows.push_back(row(Localization::string("update.automatic", "Проверять обновления автоматически"),
                           st->updateStatus.get().value_or(Localization::string(
                               "update.automatic.hint",
                               "Раз в день Marlet спрашивает у сайта Marlet номер последней версии")),
                           ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 10},
                                      {button(Localization::string("update.checkNow", "Проверить сейчас"),
                                              act(&PrefsWindow::checkForUpdates), ButtonKind::small),
                                       V4Switch{.on = st->updateCheckAutomatic.get(),
                                                .disabled = false,
                                                .p = p,
                                                .action = act(&PrefsWindow::toggleUpdateCheckAutomatic)}})));
        if (updater) {
            rows.push_back(switchRow(
                V4Text::localized("Beta versions"),
                V4Text::localized("New versions before everyone else. If you turn this off, you keep the "
                                  "current version until the next stable release"),
                st->updateBeta.get(), &PrefsWindow::toggleUpdateChannel));
        }
        groups.push_back(group("Updates", std::move(rows)));
    }

    std::vector<ui::View> about;
    V4State* const state = v4;
    about.push_back(row(
        "Marlet " + V4Version::text(), std::string(makerName),
        button(
            V4Text::localized("Licenses"), [state] { state->licenses.set(true); }, ButtonKind::secondary)));
    if (FeedbackAvailability::isAvailable()) {
        about.push_back(row(V4Text::localized("Send feedback"),
                            V4Text::localized("A problem, idea, or question — no dictation text or audio"),
                            button(
                                V4Text::localized("Open…"),
                                [c] {
                                    if (c) {
                                        FeedbackWindowController::shared().show();
                                    }
                                },
                                ButtonKind::primary)));
    }
    const std::vector<std::string> items = news();
    if (!items.empty()) {
        std::string hint = items.front();
        if (items.size() > 1) {
            V4Text::Interpolation more;
            more.appendInterpolation(items.front());
            more.appendLiteral(" — and ");
            more.appendInterpolation(std::to_string(items.size() - 1));
            more.appendLiteral(" more");
            hint = std::move(more).text().resolvedString();
        }
        V4Local* const shared = local;
        const bool open = local->news.get();
        about.push_back(V4LinkRow{.label = V4Text::localized("What’s new"),
                                  .hint = hint,
                                  .value = std::nullopt,
                                  .chevron = open ? V4Icon::down : V4Icon::chev,
                                  .p = p,
                                  .action = [shared] { shared->news.set(!shared->news.get()); }});
        if (open) {
            for (const std::string& item : items) {
                about.push_back(row(item, std::nullopt, ui::View()));
            }
        }
    }
    groups.push_back(group("About", std::move(about)));
    return frame("General", std::move(groups));
}

} // namespace marlet
