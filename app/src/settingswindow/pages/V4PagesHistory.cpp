/*
 * Builds the History page: a segmented control with counts above one group that lists dictations,
 * AI replies or clipboard items. The picked tab lives in the page state. Dictations and replies
 * are first turned into the same text and caption entries and share one row layout, while
 * clipboard items get their own rows with pin and delete buttons. Copying goes through one helper
 * that writes the pasteboard directly; pinning, deleting and clearing go to the window controller.
 * An empty tab shows a row telling whether its history is merely empty or switched off.
 */
#include "clipboard/ClipboardManager.hpp"
#include "clipboard/ClipboardMenuPolicy.hpp"
#include "common/Localization.hpp"
#include "common/TimeOfDay.hpp"
#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "dictation/DictationHistory.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "quick/ClipboardMenuShortcutSetting.hpp"
#include "quick/CloudActionHistory.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4ButtonStyle.hpp"
#include "settings/kit/V4Group.hpp"
#include "settings/kit/V4Seg.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "settingswindow/pages/V4Pages.hpp"

namespace marlet {
namespace {

// The common shape of a row's text. An empty caption means no second line, which is the case for
// dictations, as they are stored here as bare strings without a time.
struct HistoryEntry {
    std::string text;
    std::string caption;
};

// The number goes in as text for the placeholder, so the format keeps control of where it stands:
// 12 dictations read "Dictations · 12" in English.
InterfaceText historyWithCount(const V4Text& format, std::size_t count) {
    return V4Pages::argumentText(format, std::to_string(count));
}

// A copy is an ordinary copy: the clipboard history takes it in like any other.
void copyHistoryText(const std::string& text) {
    // Clearing has to come before writing; the other way round it would wipe the text just
    // written.
    platform::Pasteboard& pasteboard = platform::Desktop::current().pasteboard();
    (void)pasteboard.clearContents();
    (void)pasteboard.setString(text);
}

// The three-line limit affects only what is drawn: the copy buttons hold the full text. The fixed
// vertical size lets a long text wrap to its lines instead of being squeezed, and the unlimited
// width pushes the buttons to the right edge.
ui::View historyTexts(const HistoryEntry& entry, const V4Palette& p) {
    std::vector<ui::View> lines{V4Font::styled(ui::Text::verbatim(entry.text), {.size = 13.5})
                                    .foreground(p.ink())
                                    .lineLimit(3)
                                    .fixedSize(false, true)};
    if (!entry.caption.empty()) {
        lines.push_back(
            V4Font::styled(ui::Text::verbatim(entry.caption), {.size = 11.5}).foreground(p.ter()));
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2}, std::move(lines))
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
}

// Top alignment keeps the buttons beside the first line when the text wraps to two or three.
ui::View historyRow(std::vector<ui::View> line) {
    return ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 10}, std::move(line))
        .padding({11, 18, 11, 18})
        .frame({.minHeight = 52});
}

// The button has no visible text, so the label serves as both tooltip and accessibility label. The
// 28-point frame is larger than the 13-point symbol and keeps the icons of all rows in line.
ui::View historyIconButton(const std::string& symbol, const std::string& label, ui::Color color,
                           std::function<void()> action, const std::string& identifier) {
    return ui::Button(ui::Image::system(symbol)
                          .font(ui::Font::system(13, ui::FontWeight::medium))
                          .foreground(color)
                          .frame(28, 28),
                      std::move(action),
                      [](const ui::View& face, bool pressed) { return face.opacity(pressed ? 0.6 : 1); })
        .help(label)
        .accessibilityLabel(label)
        .accessibilityIdentifier(identifier);
}

// Pinned first, then the others, each in the list's order; then the row that clears the others.
std::vector<ui::View> clipboardHistoryRows(const V4Pages& pages) {
    // Copied out of the page because the button closures outlive this call and must not hold on to
    // the reference.
    PrefsWindow* const c = pages.ctl;
    const V4Palette& p = pages.p;
    const std::vector<ClipboardItem>& clips = pages.st->clipboardItems.get();
    std::vector<ClipboardItem> ordered = ClipboardManager::pinnedItems(clips);
    // This must be asked before the loop below: once the unpinned items are appended, the list is
    // non-empty even when nothing is pinned.
    const bool anyPinned = !ordered.empty();
    // With A, B pinned, C and D pinned in the list, the rows come out as B, D, A, C.
    for (const ClipboardItem& item : clips) {
        if (!item.pinned) {
            ordered.push_back(item);
        }
    }
    std::vector<ui::View> rows;
    for (const ClipboardItem& item : ordered) {
        const std::string caption =
            (item.pinned ? V4Text::localized("Pinned · ") : std::string()) + V4Pages::historyTime(item.date);
        // The whole list goes along because the limit depends on the other items. The same button
        // also unpins, so the policy has to allow already pinned items, or they could not be
        // released once the limit is reached.
        const bool pinnable = ClipboardMenuPolicy::canPin(item, clips);
        const std::string pinLabel = item.pinned ? V4Text::localized("Unpin") : V4Text::localized("Pin");
        rows.push_back(
            historyRow(
                {historyTexts({item.text, caption}, p),
                 ui::HStack({.spacing = 2},
                            {historyIconButton(
                                 "doc.on.doc", V4Text::localized("Copy"), p.sec(),
                                 [text = item.text] { copyHistoryText(text); }, "history-copy-" + item.id),
                             historyIconButton(
                                 item.pinned ? "pin.fill" : "pin", pinLabel, item.pinned ? p.acc() : p.sec(),
                                 [c, id = item.id] {
                                     // The closure carries the item's id and not its position,
                                     // since the list may have changed between building the row
                                     // and the click.
                                     if (c) {
                                         c->togglePinnedClip(id);
                                     }
                                 },
                                 "history-pin-" + item.id)
                                 .disabled(!pinnable)
                                 .opacity(pinnable ? 1 : 0.4)
                                 .help(pinnable ? pinLabel
                                                : Localization::string("clipboard.pin.limit",
                                                                       "Можно закрепить до 10 фрагментов")),
                             historyIconButton(
                                 "trash", V4Text::localized("Delete"), p.sec(),
                                 [c, id = item.id] {
                                     if (c) {
                                         c->removeClip(id);
                                     }
                                 },
                                 "history-delete-" + item.id)})})
                .id(ui::Id(item.id)));
    }
    // This row is added whatever the list holds, so an empty list would yield a lone clear button;
    // history() therefore does not call this function without items. The note about pinned items
    // appears only when there are some.
    rows.push_back(pages.row(
        anyPinned ? InterfaceText(V4Text("Pinned items stay")) : InterfaceText(), std::nullopt,
        pages.button(TableText{"prefs.clipboard.clear", "Очистить"},
                     pages.act(&PrefsWindow::clearClipboardHistory), V4Pages::ButtonKind::secondary)));
    return rows;
}

} // namespace

std::string V4Pages::historyTime(platform::Date date) {
    const platform::Calendar calendar = platform::Calendar::current();
    const auto day = calendar.components(date);
    const auto today = calendar.components(platform::Clock::active().now());
    // Year, month and day must all match, or the 5th of last month would pass for today. The test
    // is about the calendar day and not the last 24 hours: an entry from 23:50 viewed at 00:10
    // already shows its long date.
    if (day.year == today.year && day.month == today.month && day.day == today.day) {
        return V4Text::localized("today, ") + TimeOfDay::text(date);
    }
    return TimeOfDay::text(date, TimeOfDay::Day::longDate);
}

ui::View V4Pages::history() const {
    // The tab is a plain string. Any value other than "commands" and "clipboard" means dictations,
    // both in the control's selection and in the branches below; the two places have to keep
    // agreeing, or the highlighted segment would not match the rows.
    const std::string tab = v4->historyTab.get();
    const std::vector<CloudActionHistoryItem>& replies = CloudActionHistory::shared().items();
    const std::vector<ClipboardItem>& clips = st->clipboardItems.get();
    std::vector<ui::View> content;
    // All three counts are computed at each build, whichever tab is open. The pick closure holds
    // the page state and not the page, and only stores the new tab.
    content.push_back(
        ui::View(V4Seg<std::string>{
                     .options = {{"phrases", historyWithCount(V4Text("Dictations · %@"),
                                                              st->dictationHistoryItems.get().size())},
                                 {"commands", historyWithCount(V4Text("AI replies · %@"), replies.size())},
                                 {"clipboard", historyWithCount(V4Text("Clipboard · %@"), clips.size())}},
                     .value = tab == "commands" || tab == "clipboard" ? tab : "phrases",
                     .p = p,
                     .pick = [v4 = v4](const std::string& picked) { v4->historyTab.set(picked); }})
            .padding({.bottom = 16}));

    std::vector<ui::View> rows;
    std::optional<ui::Text> foot;
    if (tab == "clipboard") {
        foot = ui::Text(
            historyWithCount(V4Text("Only on this Mac, up to %@ items. Password-manager copies are skipped."),
                             ClipboardManager::max));
        // The shortcut setting comes first even when the history is empty or switched off.
        rows.push_back(ClipboardMenuShortcutSetting{p});
        // The text about being off appears only when nothing is stored. Items still in the list
        // stay visible, and can be copied or deleted, with collection turned off.
        if (clips.empty()) {
            rows.push_back(row((st->clipOn.get() ? V4Text("The clipboard history is empty")
                                                 : V4Text("Clipboard history is off — turn it on under "
                                                          "Privacy")),
                               std::nullopt, ui::View()));
        }
        for (ui::View& clip : clips.empty() ? std::vector<ui::View>() : clipboardHistoryRows(*this)) {
            rows.push_back(std::move(clip));
        }
    } else {
        std::vector<HistoryEntry> entries;
        V4Text empty = V4Text::verbatim("");
        if (tab == "commands") {
            for (const CloudActionHistoryItem& item : replies) {
                // A reply's date is kept as a Unix time and has to be converted before it can be
                // compared with today. The caption joins title and time, as in "Title · today, "
                // followed by the time.
                entries.push_back(
                    {item.text, item.title + " · " + historyTime(platform::Date::fromUnix(item.date))});
            }
            empty = st->commandHistoryOn.get() ? V4Text("No AI replies yet")
                                               : V4Text("Reply history is off — turn it on under Privacy");
        } else {
            for (const std::string& text : st->dictationHistoryItems.get()) {
                entries.push_back({text, {}});
            }
            empty = st->dictationHistoryOn.get()
                        ? V4Text("No dictations yet")
                        : V4Text("Dictation history is off — turn it on under Privacy");
        }
        // The text was chosen in the branch above, so both tabs share this check.
        if (entries.empty()) {
            rows.push_back(row(empty, std::nullopt, ui::View()));
        }
        // Entries have no id of their own, so the position stands in, which keeps equal dictations
        // apart. Each copy closure takes its own copy of the text, because the entries are gone
        // once the page is built.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            rows.push_back(
                historyRow({historyTexts(entries[i], p),
                            ui::Button(
                                ui::Text(V4Text("Copy")).font(ui::Font::system(12.5)),
                                [text = entries[i].text] { copyHistoryText(text); }, V4PlainButtonStyle{p})})
                    .id(ui::Id(i)));
        }
    }
    // The group is built directly because the footer is optional here: it is set for the clipboard
    // and absent on the other two tabs.
    content.push_back(V4Group{.title = std::nullopt,
                              .titleBadge = std::nullopt,
                              .foot = std::move(foot),
                              .p = p,
                              .rows = std::move(rows)});
    return frame(V4Text("History"), std::move(content));
}

} // namespace marlet
