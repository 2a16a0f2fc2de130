/*
 * Takes a finished text, turns away what must not be written, and sends the rest down one of two
 * routes: the borrowed clipboard or typed Unicode keys. pasteText runs the refusals first, so a
 * refused text never touches the clipboard, then lets chooseClipboardRoute decide. On the
 * clipboard route a dictation gets its leading space before it is handed on, and the permission
 * checks are packed into the options to be asked again just before Command-V.
 */
#include "delivery/Paste.hpp"

#include "accessibility/AXText.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/Log.hpp"
#include "delivery/DictationLeadingSpace.hpp"
#include "input/SecureInput.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>

namespace marlet::Paste {

namespace {

using platform::Text;

// Refuses a write the secure-input verdict forbids; true when it was refused.
bool refusedBySecureInput(const Completion& completion) {
    switch (SecureInput::writeVerdict()) {
    case SecureInput::WriteVerdict::allow:
        return false;
    case SecureInput::WriteVerdict::denySecureField:
        Log::write("⚠ paste cancelled: the field under the caret is a password field (HC-02 at paste) - the "
                   "dictation stays in history");
        break;
    case SecureInput::WriteVerdict::denyBlindAX:
        Log::write("⚠ paste cancelled: secure input active and the field cannot be identified (AX silent) - "
                   "possibly a password, not risking it; the dictation stays in history");
        break;
    }
    // The completion is already answered here, so a caller that gets true must return without
    // calling it again.
    completion(false);
    return true;
}

std::optional<DeliveryRepair::FieldSnapshot> readFocusedField() {
    auto element = AXText::focusedElement({"Marlet/Paste", "pasteText(_:origin:)", 0});
    return element ? DeliveryRepair::FieldSnapshot::read(*element) : std::nullopt;
}

void pasteByClipboard(std::string text, TextWriteOrigin origin, bool remote, const Check& canPaste,
                      Completion completion) {
    if (origin == TextWriteOrigin::dictation) {
        const std::string app = frontAppName();
        DictationLeadingSpace::logShadow(std::nullopt, DictationLeadingSpace::firstCharacter(text),
                                         "clipboard", app, false);
        std::optional<DeliveryRepair::FieldSnapshot> snapshot;
        // The field is read only for a local paste with no correction sink set; otherwise the
        // snapshot stays empty and the spacing is decided without one.
        if (!remote && !LayoutSwitcher::shared().correctionSink) {
            snapshot = readFocusedField();
        }
        DictationLeadingSpace::logInsert(snapshot, text, "clipboard", app);
        text = DictationLeadingSpace::spaced(text, snapshot);
    }
    ClipboardPasteOptions options;
    // pasteText asked both questions already, but the clipboard needs time to settle and the focus
    // can move to a password field meanwhile. An absent canPaste counts as consent.
    options.validation = [canPaste] {
        return SecureInput::writeVerdict() == SecureInput::WriteVerdict::allow && (!canPaste || canPaste());
    };
    options.completion = std::move(completion);
    pasteThroughClipboard(std::move(text), origin, std::move(options));
}

} // namespace

void pasteText(std::string text, TextWriteOrigin origin, bool allowLineBreakOnly, Check canPaste,
               Completion completion) {
    // Callers may pass no completion; the wrapper lets every path below call done without testing
    // it.
    Completion done = [completion = std::move(completion)](bool delivered) {
        if (completion) {
            completion(delivered);
        }
    };
    if (!hasDeliverableText(text, allowLineBreakOnly)) {
        Log::write("⚠ paste cancelled: empty text (clipboard untouched)");
        done(false);
        return;
    }
    if (canPaste && !canPaste()) {
        done(false);
        return;
    }
    if (refusedBySecureInput(done)) {
        return;
    }
    const bool remote = isRemoteClipboardPaste();
    const bool remoteCopy =
        ClipboardManager::shared().isRemoteCopyInProgress(platform::Desktop::current().pasteboard());
    if (chooseClipboardRoute(text, remote, remoteCopy) == DictationInsertionRoute::clipboard) {
        pasteByClipboard(std::move(text), origin, remote, canPaste, std::move(done));
    } else {
        deliverDirectly(std::move(text), origin, std::move(canPaste), std::move(done));
    }
}

bool hasDeliverableText(std::string_view text, bool allowLineBreakOnly) {
    const auto points = Text::codePoints(text);
    if (std::ranges::any_of(points, [](char32_t c) { return !Text::isWhitespace(c); })) {
        return true;
    }
    // The emptiness test is needed because all_of is true for an empty range. With the flag set
    // "\n\r" passes, but " \n" does not, since a space is not a line break.
    return allowLineBreakOnly && !points.empty() &&
           std::ranges::all_of(points, [](char32_t c) { return c == U'\n' || c == U'\r'; });
}

// The order of the tests matters. A line break or a remote front app forces the clipboard even
// while a copy from another device is arriving; only after that does such a copy force typing,
// whatever the length. Otherwise length decides: 200 graphemes are typed, 201 go by clipboard.
DictationInsertionRoute chooseClipboardRoute(std::string_view text, bool remote, bool remoteCopy) {
    if (text.find('\n') != std::string_view::npos || remote || text.find('\r') != std::string_view::npos) {
        return DictationInsertionRoute::clipboard;
    }
    if (remoteCopy) {
        return DictationInsertionRoute::directUnicode;
    }
    return Text::graphemeCount(text) > typedCharacterLimit ? DictationInsertionRoute::clipboard
                                                           : DictationInsertionRoute::directUnicode;
}

std::string frontAppName() {
    auto front = platform::Desktop::current().workspace().frontmostApplication();
    return front && front->localizedName ? *front->localizedName : "?";
}

} // namespace marlet::Paste
