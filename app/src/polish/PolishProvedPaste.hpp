#pragma once

#include "input/TemporaryClipboardLease.hpp"
#include "keyexit/PolishSelectionConfirmation.hpp"
#include "platform/desktop/AXElement.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutSwitcher;
class PolishScope;

// A polish correction pasted over another application's selection only once the selection is
// proved: exactly the correction range, holding exactly the text sent, with nothing the person or
// another application did in between (input, clicks, focus, the pasteboard) within 0.4 s. A
// selection that does not read back exact at once is read again for that window without being set
// again; what cannot be proved is refused and reported once. Main thread, but for the late samples.
namespace PolishAX {

enum class PolishPasteResult { pending, pasted, refusedNoSelection, refusedGate };

struct ProvedPasteInput {
    platform::AXElement element;
    std::int64_t location = 0;
    std::int64_t length = 0;
    std::string replacement;
    std::string head;
    std::string sentText;
    std::int64_t typedGenAtRequest = 0;
    std::string valueAtAnswer;
};

inline constexpr double leaseAfterPaste = 0.3;
inline constexpr double readBackDelays[] = {0.15, 0.3, 0.45, 0.9, 1.2};

// One proved paste, shared by its closures and timers.
struct ProvedPaste {
    ProvedPasteInput input;
    std::string token;
    TemporaryClipboardLease::Token lease;
    bool settled = false;
    bool clipboardPublished = false;
    PolishSelectionConfirmation confirmation;
    double lateStart = 0; // uptime
    std::int64_t epoch = 0;
    std::uint64_t cursorAtStart = 0;
    std::uint64_t focusAtStart = 0;
    int pid = 0;
    std::string appName;
};

PolishPasteResult pasteProvedSelection(LayoutSwitcher& switcher, PolishScope& scope, const ProvedPasteInput& input);
// The one refusal report of an operation; later ones are dropped.
void refusePolishGate(LayoutSwitcher& switcher, ProvedPaste& operation, std::string_view reason);
PolishPasteResult postProvedPaste(LayoutSwitcher& switcher, PolishScope& scope,
                                  const std::shared_ptr<ProvedPaste>& operation, double deadline);
// Read `n` (from 1) of the field after the paste; logs only.
void afterPasteRead(LayoutSwitcher& switcher, const std::shared_ptr<ProvedPaste>& operation, int n);
void logPolishSelection(std::string_view label, const platform::AXRange& expected,
                        const PolishSelectionConfirmation::Sample& sample, double elapsed);

} // namespace PolishAX
} // namespace marlet
