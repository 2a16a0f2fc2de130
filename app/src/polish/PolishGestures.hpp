#pragma once

#include "input/TemporaryClipboardLease.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/AXElement.hpp"
#include "polish/PolishAnswerGuard.hpp"
#include "polish/PolishScope.hpp"

#include <functional>
#include <optional>
#include <string>

namespace marlet {

// What a tap of the polish key starts: the route choice (accessibility, the typed line, the
// clipboard), and the clipboard route, which reads the selection through accessibility (without one,
// the paragraph at the caret as the accessibility route selects it), sends what the scope rule
// leaves to the corrector under a pasteboard lease and pastes the guarded answer over the selection. The switcher's correcting flag keeps polishes
// and corrections from overlapping; every path ends it, at the latest the 12-s watchdog. Main
// thread.
class PolishGestures {
public:
    static constexpr double watchdogSeconds = 12;
    static constexpr double leaseAfterPaste = 0.3;
    static constexpr double offNoteLifetime = 4.0;

    // The clipboard route's request, owned by its answer handler.
    struct Request {
        std::string sentText;
        PolishContext context;
        std::string head;
        std::int64_t typedGenAtRequest = 0;
        std::function<bool()> verifySelection;
        TemporaryClipboardLease::Token lease;
    };

    explicit PolishGestures(LayoutSwitcher& switcher);
    // The one for the app's switcher.
    static PolishGestures& shared();

    // What the switcher's polish key calls up to.
    LayoutSwitcher::PolishHooks hooks(std::function<bool()> dictationCaptureActive);

    // A tap while polishing is on: the engines' idle clock hears of it and the corrector starts
    // while the person waits.
    void noteTap();
    void polishGesture();
    // The clipboard route.
    void polishSelection();
    void applyCorrectorAnswer(const Request& request, std::optional<std::string> answer);

    PolishScope scope;

private:
    void sendStep(const platform::AXElement& element, const std::string& target, bool ownSelection,
                  const TemporaryClipboardLease::Token& lease, std::int64_t typedAt);
    void endLeaseAndCorrecting(const TemporaryClipboardLease::Token& lease);

    LayoutSwitcher& switcher_;
};

} // namespace marlet
