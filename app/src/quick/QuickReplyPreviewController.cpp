/*
 * Turns a finished reply into a request for the cloud result window and carries out what the user
 * picks there. Insert activates the target application, waits briefly, checks the field again and
 * pastes; Copy goes straight to the clipboard. Whenever a paste cannot go ahead by these checks,
 * the reply is put on the clipboard and into the history first, and then the window says so. No
 * state is held here between calls, so the target's pid and the reply text travel through the
 * callbacks.
 */
#include "quick/QuickReplyPreviewController.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "delivery/Paste.hpp"
#include "input/SecureInput.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "quick/QuickReplyAPIClient.hpp"
#include "screenreply/ScreenReplyDelivery.hpp"
#include "stats/MonthlyStats.hpp"

namespace marlet {
namespace {

constexpr double pasteDelayAfterActivation = 0.14;

// Counts graphemes, so an emoji built from several code points is one character. The log lines
// take this count in place of the reply itself.
std::string replyChars(const std::string& text) {
    return std::to_string(platform::Text::graphemeCount(text));
}

// The history entry comes from the explicit add at the end. The pasteboard write is wrapped in
// performWithoutRecording so that the same reply is not also recorded from there.
void putOnPasteboardAndHistory(const std::string& text) {
    auto& history = ClipboardManager::shared();
    history.performWithoutRecording([&text] {
        auto& pasteboard = platform::Desktop::current().pasteboard();
        pasteboard.clearContents();
        pasteboard.setString(text);
    });
    history.add(text);
}

bool writeAllowed() {
    return SecureInput::writeVerdict() == SecureInput::WriteVerdict::allow;
}

// The focus may have moved between the offer and the paste: only a field that still qualifies gets it.
void pasteIfFieldQualifies(const std::string& text, int targetPID) {
    if (!QuickReplyPreviewController::isInsertable(targetPID) || !writeAllowed()) {
        putOnPasteboardAndHistory(text);
        Log::write("Reply: the field no longer takes the reply (pid " + std::to_string(targetPID) +
                   ") — result put on the clipboard");
        // Shown after the clipboard is filled, because the message tells the user that the answer
        // is already there.
        CloudResultWindow::shared().showError(
            TableText{"quickReply.fieldChanged",
                      "Поле ввода сменилось — ответ в буфере, вставьте его вручную."},
            false, false);
        return;
    }
    Paste::ClipboardPasteOptions options;
    // The check made above is handed on as well, since its answer can change once this function
    // has passed the text along.
    options.validation = writeAllowed;
    Paste::pasteThroughClipboard(text, TextWriteOrigin::quickReply, std::move(options));
}

} // namespace

// One snapshot answers all three questions, so they describe the same moment. The answer can be
// out of date right after, which is why the paste path asks again.
bool QuickReplyPreviewController::isInsertable(int targetPID) {
    const FocusedFieldSnapshot field = FocusedFieldProbe::snapshot(targetPID);
    return field.frontmostPID == targetPID && field.isEditableTextField && !field.isSecure;
}

// Builds the request from its arguments alone; whether the field is insertable is asked by the
// caller. A draft that may remain has three effects: it adds a line to the warning, forces
// confirmation and hides Insert even when the field qualifies, as inserting the full reply could
// repeat the part already there.
CloudResultRequest QuickReplyPreviewController::screenReplyRequest(
    const QuickReplyResult& result, int targetPID, const std::optional<std::string>& appName, int hiddenItems,
    bool draftMayRemain, bool preservesSourceFocus, bool insertable) {
    // The checks' words, made as the reply came, then what may be left in the field.
    InterfaceText warning = InterfaceText::verbatim(result.warning);
    if (draftMayRemain) {
        // The closure owns a copy of the warning, because `result` is only borrowed for this call.
        // With a check text "A" it yields "A", a line break and the draft notice; with no check
        // text, the notice alone.
        warning = InterfaceText::written([checks = result.warning] {
            const std::string draft = Localization::string(
                "reply.draft.retained",
                "Часть ответа могла остаться в поле как черновик. Здесь сохранён полный ответ.");
            return checks.empty() ? draft : checks + "\n" + draft;
        });
    }
    return {
        .title = InterfaceText::written([actionTitle = result.actionTitle] {
            // The window gets the tidied title, while historyTitle keeps actionTitle as it came.
            return QuickReplyAPIClient::displayTitle(
                actionTitle, Localization::string("result.title.screenReply", "Ответ по содержимому экрана"));
        }),
        .meta = InterfaceText::verbatim(appName.value_or("Marlet")),
        .text = result.reply,
        .warning = warning,
        .needsConfirmation = draftMayRemain || result.needsConfirmation,
        .hiddenItems = hiddenItems,
        .primaryTitle = TableText{"result.insert", "Вставить"},
        .showsSecondaryCopy = true,
        .showsPrimaryAction = !draftMayRemain && insertable,
        .historyTitle = result.actionTitle,
        .preservesSourceFocus = preservesSourceFocus,
        .onPrimary = [targetPID](const std::string& text) { confirmPaste(text, targetPID); },
        .onCopy = [](const std::string& text) { copyReply(text); },
        .onCancel = [] {},
    };
}

void QuickReplyPreviewController::presentScreenReply(const QuickReplyResult& result, int targetPID,
                                                     const std::optional<std::string>& appName,
                                                     int hiddenItems, bool draftMayRemain,
                                                     bool preservesSourceFocus) {
    // Counted at each presentation, whether or not the reply is later inserted or copied.
    MonthlyStats::recordQuickReply();
    CloudResultWindow::shared().present(screenReplyRequest(result, targetPID, appName, hiddenItems,
                                                           draftMayRemain, preservesSourceFocus,
                                                           isInsertable(targetPID)));
}

void QuickReplyPreviewController::confirmPaste(const std::string& text, int targetPID) {
    auto& workspace = platform::Desktop::current().workspace();
    // Both conditions must hold: a target that is gone, or one that refuses activation, leads to
    // the clipboard fallback below.
    if (workspace.runningApplication(targetPID) && workspace.activate(targetPID)) {
        // The delay gives the target time to come to the front, without which the frontmost check
        // in isInsertable could fail. The text is captured by value because the caller's string
        // may be gone by then.
        platform::DispatchQueue::main().asyncAfter(
            pasteDelayAfterActivation, [text, targetPID] { pasteIfFieldQualifies(text, targetPID); });
        // Logged before the delayed paste runs, so this line records the user's choice and not a
        // completed paste.
        Log::write("Quick Reply: user confirmed the paste (" + replyChars(text) + " chars)");
        return;
    }
    putOnPasteboardAndHistory(text);
    Log::write("Reply: target app disappeared (pid " + std::to_string(targetPID) +
               ") — result put on the clipboard");
    CloudResultWindow::shared().showError(
        TableText{"quickReply.targetClosed",
                  "Приложение, куда отвечали, закрыто. Ответ в буфере — вставьте его вручную."},
        false, false);
}

void QuickReplyPreviewController::copyReply(const std::string& text) {
    putOnPasteboardAndHistory(text);
    Log::write("Reply: copied by the user (" + replyChars(text) + " chars)");
}

void QuickReplyPreviewController::presentMessage(const InterfaceText& message, bool keepsFocus,
                                                 bool showsSettings) {
    // The two flags change places here: showError takes showsSettings before keepsFocus. Both are
    // bool, so the compiler would not notice a swap.
    CloudResultWindow::shared().showError(message, showsSettings, keepsFocus);
}

void QuickReplyPreviewController::dismiss() {
    CloudResultWindow::shared().close();
}

} // namespace marlet
