// The recent-dictations and clipboard submenus, and the paste into the application that was in
// front before the menu took the focus.
#include "clipboard/ClipboardManager.hpp"
#include "clipboard/PlainTextPasteController.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "delivery/DictationRemainder.hpp"
#include "delivery/NativeLiveTypingReceipt.hpp"
#include "delivery/Paste.hpp"
#include "dictation/DictationHistory.hpp"
#include "input/SecureInput.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "shell/AppState.hpp"

#include <algorithm>

namespace marlet {

namespace {

using platform::Menu;
using platform::MenuItem;

// Takes its own copy, so the caller's text keeps its line breaks. Each newline becomes exactly one
// space and none are merged: "a\n\nb" turns into "a", two spaces, "b".
std::string joinedLines(std::string text) {
    std::ranges::replace(text, '\n', ' ');
    return text;
}

// The first `count` characters (as the person sees them) of the text.
std::string leadingCharacters(std::string_view text, std::size_t count) {
    // The size test counts on a boundary at both ends of the text, so n characters give n + 1
    // entries. For "abcde" and a count of 3 there are 6 boundaries, more than 4, and the cut falls
    // at boundaries[3], leaving "abc". Cutting at a boundary, not at a byte count, keeps a
    // multi-byte character or a joined emoji whole.
    const auto boundaries = platform::Text::graphemeBoundaries(text);
    if (boundaries.size() <= count + 1) {
        return std::string(text);
    }
    return std::string(text.substr(0, boundaries[count]));
}

std::size_t characterCount(std::string_view text) {
    return platform::Text::graphemeCount(text);
}

// The text on one line; past `limit` characters, its first limit - 3 and an ellipsis.
std::string menuTitle(const std::string& text, std::size_t limit) {
    // Joining comes before counting, so the limit applies to what the menu shows. With a limit of
    // 40, a line of 40 characters stays whole and one of 41 becomes 37 and the ellipsis. The limit
    // must be at least 3, as the subtraction below is unsigned and would wrap round.
    std::string line = joinedLines(text);
    if (characterCount(line) <= limit) {
        return line;
    }
    return leadingCharacters(line, limit - 3) + "…";
}

void addDisabledItem(Menu& menu, std::string title) {
    auto item = MenuItem::make(std::move(title));
    item->setEnabled(false);
    menu.addItem(item);
}

bool hasQuit(const platform::RunningApplication& application) {
    // Asks the workspace again by process id, because the record passed in was taken earlier and
    // may be stale. An application that is no longer listed counts as quit, just like one marked
    // terminated.
    auto now = platform::Desktop::current().workspace().runningApplication(application.pid);
    return !now || now->isTerminated;
}

std::string nameForLog(const platform::RunningApplication& application) {
    return application.localizedName.value_or("app");
}

} // namespace

void AppState::rebuildHistoryMenu() {
    // Nothing to fill until the submenu exists, so a call before that is harmless.
    if (!historyMenu_) {
        return;
    }
    auto& menu = *historyMenu_;
    menu.removeAllItems();
    const auto items = DictationHistory::items();
    if (items.empty()) {
        // An empty history shows one greyed line and returns, so neither the separator nor the
        // clear command appears.
        addDisabledItem(menu, Localization::string("menu.history.empty", "пусто"));
        return;
    }
    for (const auto& text : items) {
        // The closure holds its own copy of the full text: it runs on a later click, when the
        // local list is gone, and the shortened title must never be what gets pasted.
        auto item = MenuItem::make(menuTitle(text, historyTitleLimit), [text](MenuItem&) {
            AppState::shared().pasteAfterFocusReturns(text, "history");
        });
        // The tip shows the text uncut; when a rest is kept for this dictation, a line naming that
        // action goes above it.
        item->setToolTip(DictationRemainder::rest(text) ? DictationRemainder::restActionText() + "\n\n" + text
                                                        : text);
        menu.addItem(item);
    }
    menu.addItem(MenuItem::separator());
    menu.addItem(MenuItem::make(Localization::string("menu.history.clear", "Очистить историю"),
                                [](MenuItem&) { AppState::shared().clearHistory(); }));
}

void AppState::clearHistory() {
    // The list and the remainders are emptied before the notification goes out, so an observer
    // that reads them back finds the cleared state.
    DictationHistory::clear();
    DictationRemainder::pruneToHistory({});
    // The menu is rebuilt by the change news, as after every change of the list.
    platform::NotificationCenter::defaultCenter().post(DictationHistory::didChangeNotification);
    Log::write("history cleared");
}

void AppState::rebuildClipboardMenu() {
    if (!clipboardMenu_) {
        return;
    }
    auto& menu = *clipboardMenu_;
    menu.removeAllItems();
    auto plain =
        MenuItem::make(Localization::string("menu.clipboard.plainPaste", "Вставить без форматирования"),
                       [](MenuItem&) { AppState::shared().pastePlainTextIntoPreviousApp(); });
    plain->setImage("textformat");
    const auto types = platform::Desktop::current().pasteboard().types();
    // Plain paste needs a string on the pasteboard and no type that the clipboard manager ignores.
    // The answer holds for the moment of the rebuild, since the types are read once here.
    const bool plainAvailable = std::ranges::find(types, platform::Pasteboard::stringType) != types.end() &&
                                !ClipboardManager::containsIgnoredType(types);
    plain->setEnabled(plainAvailable);
    if (!plainAvailable) {
        plain->setToolTip(
            Localization::string("clipboard.plainUnavailable", "В буфере нет доступного текста"));
    }
    menu.addItem(plain);
    menu.addItem(MenuItem::separator());

    auto& clipboard = ClipboardManager::shared();
    const auto entries = clipboard.menuItems();
    if (entries.empty()) {
        addDisabledItem(menu, Localization::string("menu.clipboard.empty", "пусто"));
        return;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        // A heading goes in at the first entry and wherever the pinned flag differs from the entry
        // before. For pinned, pinned, recent, that is a heading at index 0 and a separator with a
        // second heading at index 2. Entries must arrive grouped by the flag, or the headings
        // would repeat.
        if (i == 0 || entry.pinned != entries[i - 1].pinned) {
            if (i != 0) {
                menu.addItem(MenuItem::separator());
            }
            addDisabledItem(menu, entry.pinned ? Localization::string("clipboard.pinned", "Закреплённые")
                                               : Localization::string("clipboard.recent", "Недавние"));
        }
        // Only the id is captured, so the click looks the entry up again and does nothing if it
        // has gone since.
        auto item = MenuItem::make((entry.pinned ? "📌 " : "") + menuTitle(entry.text, clipboardTitleLimit),
                                   [id = entry.id](MenuItem&) { AppState::shared().pasteClip(id); });
        item->setToolTip(entry.text);
        menu.addItem(item);
    }
    menu.addItem(MenuItem::separator());

    auto pins = Menu::make();
    for (const auto& entry : entries) {
        // Each entry appears again here as a checkable row that toggles its pin instead of
        // pasting. The title is cut at the full limit with no ellipsis, unlike the rows above.
        auto item = MenuItem::make(leadingCharacters(joinedLines(entry.text), clipboardTitleLimit),
                                   [id = entry.id](MenuItem&) { ClipboardManager::shared().togglePin(id); });
        item->setState(entry.pinned ? MenuItem::State::on : MenuItem::State::off);
        item->setEnabled(clipboard.canPin(entry));
        item->setToolTip(Localization::string("clipboard.pin.limit", "Можно закрепить до 10 фрагментов"));
        pins->addItem(item);
    }
    auto managePins =
        MenuItem::make(Localization::string("clipboard.managePins", "Закрепить или открепить…"));
    managePins->setSubmenu(pins);
    menu.addItem(managePins);
    menu.addItem(MenuItem::make(Localization::string("menu.clipboard.open", "Открыть историю буфера…"),
                                [](MenuItem&) { AppState::shared().openClipboardSettings(); }));
}

void AppState::pasteClip(const std::string& id) {
    auto& clipboard = ClipboardManager::shared();
    const auto& items = clipboard.items();
    auto entry = std::ranges::find(items, id, &ClipboardItem::id);
    if (entry == items.end()) {
        return;
    }
    // Copied before the entry is moved to the front: `items` refers to the manager's own list, and
    // reordering it could leave `entry` pointing at something else.
    const std::string text = entry->text;
    clipboard.bringToFront(id);
    pasteAfterFocusReturns(text, "clipboard");
}

void AppState::openClipboardSettings() {
    PrefsWindow::shared().openClipboardHistory();
}

void AppState::pastePlainTextIntoPreviousApp() {
    PlainTextPasteController::shared().pastePlainText(frontAppBeforeMenu_);
}

void AppState::pasteAfterFocusReturns(const std::string& text, std::string_view source) {
    DictationRemainder::noteInsertedFromMenu(text);
    // Copied now, so that a menu opened during the delay cannot change where this paste goes.
    const auto target = frontAppBeforeMenu_;
    auto& workspace = platform::Desktop::current().workspace();
    // Activation is skipped when the target is already in front. With no target, or one that has
    // quit, the delayed step still runs and decides what to do.
    if (target && !hasQuit(*target) && workspace.frontmostPid() != target->pid) {
        workspace.activate(target->pid);
        Log::write("paste from " + std::string(source) + ": focus returned to " + nameForLog(*target));
    }
    // Activation takes time to settle, so the paste waits for it. The source is turned into an
    // owned string because the viewed characters need not outlive the delay.
    platform::DispatchQueue::main().asyncAfter(
        pasteAfterFocusDelay,
        [this, text, source = std::string(source), target] { finishPasteFromMenu(text, source, target); });
}

void AppState::finishPasteFromMenu(const std::string& text, std::string_view source,
                                   const std::optional<platform::RunningApplication>& target) {
    const std::string from(source);
    // Whatever holds the focus now is not where the person meant the text to go.
    if (target && hasQuit(*target)) {
        auto& pasteboard = platform::Desktop::current().pasteboard();
        pasteboard.clearContents();
        pasteboard.setString(text);
        Log::write("⚠ paste from " + from + " refused: " + nameForLog(*target) +
                   " has quit; the text is left on the clipboard");
        return;
    }
    // Every source is refused at a password field: a dictation is as private as a copied text.
    auto allowed = [] { return SecureInput::writeVerdict() == SecureInput::WriteVerdict::allow; };
    if (!allowed()) {
        Log::write("⚠ paste from " + from + " refused: possible password field");
        return;
    }
    // Reached only after both refusals are ruled out, so a refused paste leaves pending returns as
    // they were.
    NativeLiveTypingReceipt::supersedePendingReturns(true);
    // What is inserted may differ from the stored text, as it is worked out with a reader for the
    // focused field; the log line below therefore quotes this string.
    const std::string inserted =
        DictationRemainder::textForMenuInsertion(text, DictationRemainder::focusedFieldReader());
    Paste::ClipboardPasteOptions options;
    options.validation = allowed;
    // Holds copies, since it may run after this method has returned. It logs only a paste that
    // succeeded, and at most the first 40 characters of it.
    options.completion = [from, inserted](bool pasted) {
        if (pasted) {
            Log::write("pasted from " + from + ": " + Log::userText(leadingCharacters(inserted, 40)));
        }
    };
    Paste::pasteThroughClipboard(inserted, TextWriteOrigin::history, std::move(options));
}

} // namespace marlet
