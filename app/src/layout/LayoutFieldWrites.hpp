#pragma once

#include "accessibility/TextWriteOrigin.hpp"
#include "accessibility/TextWriteTrace.hpp"
#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/Event.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

class LayoutFieldDiagnostics;
class LayoutFrontmostApp;
class LayoutGenerations;

// The switcher's writes into the focused field: synthetic keys (typing, Backspaces, one key), an
// accessibility write and an atomic paste. Each stamps the write's time in the generations and goes
// to the compose stage instead while it is on. Main thread.
class LayoutFieldWrites {
public:
    // How `replaceText` delivered.
    enum class ReplaceRoute { keystrokes = 0, paste = 1, accessibility = 2 };
    // What the pasteboard route is asked to do around its Command-V: `check` right before it (false
    // refuses), `eraseStep` right before posting it, `completion` once with whether it was posted.
    struct ClipboardPasteSteps {
        std::function<bool()> check;
        std::function<void()> eraseStep;
        std::function<void(bool)> completion;
    };
    using ClipboardPaste =
        std::function<void(std::string text, TextWriteOrigin origin, ClipboardPasteSteps steps)>;

    LayoutFieldWrites(LayoutGenerations& generations, LayoutFrontmostApp& frontmost,
                      const LayoutFieldDiagnostics& diagnostics);
    LayoutFieldWrites(const LayoutFieldWrites&) = delete;
    LayoutFieldWrites& operator=(const LayoutFieldWrites&) = delete;

    // The pasteboard route of whole-text writes, given by whoever assembles the switcher; without one
    // every paste is refused.
    void setClipboardPaste(ClipboardPaste paste) { clipboardPaste_ = std::move(paste); }
    const ClipboardPaste& clipboardPaste() const { return clipboardPaste_; }

    // Types the text as marked Unicode key events under a write trace of the origin, and answers the
    // ended trace; none for an empty text and on the compose stage.
    std::optional<TextWriteTraceToken>
    typeText(std::string_view text, TextWriteOrigin origin = TextWriteOrigin::layout, bool asPackets = false);
    // A key-down and a key-up per piece of the text (a live-typing packet with `asPackets`, else a
    // character), not yet posted.
    static std::vector<platform::Event> keyEventsForText(std::string_view text, bool asPackets);
    // One press of the key with the modifiers, marked as the app's own.
    void sendKey(std::uint16_t keyCode, std::uint64_t flags);
    // A boundary typed again after a rewritten word: a line break as one Return key.
    void retypeBoundary(const std::string& boundary);
    // `count` Backspaces; nothing for 0 or less.
    void eraseBackward(std::int64_t count, TextWriteOrigin origin);
    // Replaces the `erasing` characters before a collapsed caret with `typing` through
    // accessibility; true when written.
    bool deliverViaAX(std::int64_t erasing, std::string_view typing);
    // Replaces the `count` characters before the caret with the text: through accessibility where
    // synthetic keys get lost, else by keys, or with `viaKeys` false by an atomic paste. The
    // completion hears once whether it was delivered, and how.
    ReplaceRoute replaceText(std::int64_t count, std::string_view text, bool viaKeys = true,
                             std::function<void(bool delivered, ReplaceRoute route)> completion = nullptr);
    // Erases `erasing` characters and pastes the text as one checked delivery: nothing is erased
    // unless the paste is about to be posted. The completion hears once whether it was.
    void pasteAtomically(std::string text, std::int64_t erasing, TextWriteOrigin origin,
                         std::function<bool()> shouldCommit, std::function<void(bool)> completion);

    // The focused element is still the one a write was prepared for.
    static bool layoutSelectionIsSameField(const platform::AXElement& element);
    // Still the same editable field holding `expected` selected, with no key typed since `typedAt`.
    bool layoutSelectionIsCurrent(const platform::AXElement& element, const std::string& expected,
                                  std::int64_t typedAt) const;

private:
    // The typing and the Backspace run behind the writes; true when every event made was posted.
    bool postTyping(std::string_view text, TextWriteOrigin origin, bool asPackets,
                    std::optional<TextWriteTraceToken>* trace);
    bool eraseRun(std::int64_t count, TextWriteOrigin origin);

    LayoutGenerations& generations_;
    LayoutFrontmostApp& frontmost_;
    const LayoutFieldDiagnostics& diagnostics_;
    ClipboardPaste clipboardPaste_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
