#pragma once

#include "delivery/NativeLiveTypingFieldRead.hpp"
#include "delivery/NativeLiveTypingPastePolicy.hpp"
#include "delivery/NativeLiveTypingPendingTails.hpp"
#include "keyexit/DeliveryRepair.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The field live typing writes into, as the receipt asks it: is it still focused, what does it hold,
// type this, paste that, where is our text now. The receipt never touches the accessibility interface
// itself. Main thread.
class NativeLiveTypingTargeting {
public:
    using FieldSnapshot = DeliveryRepair::FieldSnapshot;
    using PasteCompletion = std::function<void(NativeLiveTypingPasteOutcome)>;

    virtual ~NativeLiveTypingTargeting() = default;

    virtual const std::string& appName() const = 0;
    virtual const std::string& diagnosticRole() const = 0;
    // The field as read when live typing was armed.
    virtual const std::optional<FieldSnapshot>& before() const = 0;
    // `before`, or the reading without a terminal line feed the paragraph proof found not to be text.
    virtual std::optional<FieldSnapshot> paragraphBase() const = 0;
    virtual bool secureInputBlocks() const = 0;
    // False for a field of the app's own; callers then read no field.
    virtual bool readsThroughAccessibility() const = 0;
    virtual bool multilineNeedsFollowingText() const = 0;
    virtual bool requiresVerifiedDelivery() const = 0;
    virtual void noteRepresentationRefusal(NativeLiveTypingDiagnosticPhase phase) = 0;
    virtual std::optional<std::string> readFieldValue() = 0;
    // The strict test: frontmost, synthetic writes allowed, and its element focused.
    virtual bool isStillFocused() = 0;
    virtual std::optional<FieldSnapshot> readSnapshot() = 0;
    // Types one line; false when it holds a line break or the field is not focused.
    virtual bool typeText(std::string_view text, bool disarmKeyWatchdog) = 0;
    virtual void pasteMultiline(std::string text, std::string typedBefore, PasteCompletion completion) = 0;
    virtual bool frameContains(double x, double y) = 0;
    // Starts a fresh paragraph proof; whether formatted writes may go on from `expected`.
    virtual bool beginParagraphProof(const std::optional<FieldSnapshot>& expected) = 0;
    // The field that has the focus now, when it holds `typed` before its caret.
    virtual std::shared_ptr<NativeLiveTypingTargeting> findRecreatedField(std::string_view typed) = 0;
    virtual std::optional<std::string> windowTitle() = 0;
    virtual NativeLiveTypingFocusStanding focusStanding(std::string_view typed) = 0;
    virtual bool frontmostIsTarget() const = 0;
    // The weak test: its element focused, whatever secure input says.
    virtual bool elementIsFocused() = 0;
    virtual bool carriesSpaces() const = 0;
};

} // namespace marlet
