#pragma once

#include "accessibility/TextWriteOrigin.hpp"
#include "clipboard/PasteboardSnapshot.hpp"
#include "keyexit/DeliveryRepair.hpp"
#include "keyexit/RemoteClipboardPaste.hpp"
#include "platform/desktop/AXElement.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutSwitcher;

// The route of one delivery.
enum class DictationInsertionRoute { directUnicode, clipboard };

// Writing a whole text into the focused field of the frontmost application: the router, the
// clipboard route (publish on the borrowed pasteboard, Command-V, give the pasteboard back) and the
// direct route (synthetic Unicode keys). Main thread.
namespace Paste {

inline constexpr std::size_t typedCharacterLimit = 200;
inline constexpr double localSettleDelay = 0.07;
inline constexpr double remoteSettleDelay = 0.5;
inline constexpr double directAuditDelay = 0.45;

using Completion = std::function<void(bool)>;
using Check = std::function<bool()>;

// The one entry of finished dictations and voice-command output. The completion is called exactly
// once: true when the text was handed to the field (Command-V posted or keys typed), false when the
// delivery was refused or abandoned.
void pasteText(std::string text, TextWriteOrigin origin, bool allowLineBreakOnly = false, Check canPaste = {},
               Completion completion = {});

bool hasDeliverableText(std::string_view text, bool allowLineBreakOnly);
DictationInsertionRoute chooseClipboardRoute(std::string_view text, bool remote, bool remoteCopy);

// What callers of the clipboard route may add to a paste.
struct ClipboardPasteOptions {
    // Asked once, right before Command-V; false abandons the paste.
    Check validation;
    // Run right before Command-V is posted.
    std::function<void()> eraseStep;
    // Gets a decision callback; only its first answer counts, and it must come on the main thread.
    std::function<void(std::function<void(bool)> decide)> settleGate;
    // Posts Command-V itself under the given guard; answers whether it did.
    std::function<bool(Check guard)> guardedChord;
    Completion completion;
};

// The paste service of every whole-text write by pasteboard.
void pasteThroughClipboard(std::string text, TextWriteOrigin origin, ClipboardPasteOptions options = {});
// Gives the layout switcher's atomic paste this service.
void serveLayoutSwitcher(LayoutSwitcher& switcher);

// Types the text through the layout switcher's typist, after the leading space for a dictation, and
// has the field audited.
void typeDirectly(std::optional<platform::AXElement> element,
                  std::optional<DeliveryRepair::FieldSnapshot> targetSnapshot,
                  std::optional<DeliveryRepair::FieldSnapshot> decidingSnapshot, bool byWindowEditor,
                  TextWriteOrigin origin, std::string text, Check canPaste, Completion completion);
// The direct route as the router enters it: the target read, and the window's editor read first when
// the focused element cannot tell what stands before the caret.
void deliverDirectly(std::string text, TextWriteOrigin origin, Check canPaste, Completion completion);

// How many characters of `text`, from its start, stand right before the caret of the snapshot (at
// least 12 UTF-16 units of it, ending on a character boundary); none without a collapsed caret.
// `accept`, given the characters and UTF-16 units of a candidate and as many units of the field after
// the caret as the text has, may turn it down for a shorter one; `steps` counts the table entries,
// scanned units and failure links.
std::optional<std::int64_t> locateTextInField(
    std::string_view text, const std::optional<DeliveryRepair::FieldSnapshot>& snapshot,
    std::int64_t* steps = nullptr,
    const std::function<bool(std::int64_t characters, std::int64_t units, std::u16string_view after)>&
        accept = {});

// The front application's name for log lines; "?" without one.
std::string frontAppName();

} // namespace Paste
} // namespace marlet
