#pragma once

#include "input/TemporaryClipboardLease.hpp"
#include "layout/LayoutDeliveryAudit.hpp"
#include "layout/LayoutSwitcherRecords.hpp"
#include "layout/ManualInputDecisionV1.hpp"
#include "platform/desktop/AXElement.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutCorrectionDelivery;
class LayoutFieldWrites;
class LayoutFlipMemory;
class LayoutFrontmostApp;
class LayoutGenerations;
class LayoutKeyTruth;
class LayoutLiveFlip;
class LayoutPackContext;
class LayoutSourceSelection;
class LayoutTypingState;
class LayoutWordTests;

// The manual converter of the double Shift: the word the switcher remembers is converted in place,
// else the selection (or the word before the caret, which it selects) travels through the pasteboard;
// the source follows the conversion and the flip memory learns from it. Main thread.
class LayoutManualConverter {
public:
    using FieldBeforeWrite = LayoutDeliveryAudit::FieldBeforeWrite;
    using LastLayoutConversion = LayoutSwitcherRecords::LastLayoutConversion;

    static constexpr std::size_t selectionMemoryLimit = 200;
    static constexpr std::string_view manualProfileID = "english-us-abc-usintl-russian-apple-or-pc-packs.v6";

    // The word a double Shift flips from the switcher's own memory.
    struct ManualOwnRecord {
        std::string text;
        std::string tail;
        std::optional<std::string> app;
        bool inWord = false;
        bool operator==(const ManualOwnRecord&) const = default;
    };
    // What the converter reads, and what it writes through.
    struct Parts {
        const LayoutGenerations& generations;
        const LayoutFrontmostApp& frontmost;
        const LayoutKeyTruth& keyTruth;
        const LayoutWordTests& tests;
        const LayoutPackContext& packs;
        LayoutTypingState& typing;
        LayoutFieldWrites& writes;
        LayoutDeliveryAudit& deliveryAudit;
        LayoutCorrectionDelivery& correction;
        LayoutSourceSelection& selection;
        LayoutLiveFlip& live;
        LayoutFlipMemory& flipMemory;
    };
    // Who else may take the double Shift first: a harness, and the app's own field when one of its
    // panels is key (true when it took the gesture).
    struct Takers {
        const std::function<void()>& manualConvertSink;
        std::function<bool()> ownField;
    };

    LayoutManualConverter(Parts parts, Takers takers) : parts_(parts), takers_(std::move(takers)) {}
    LayoutManualConverter(const LayoutManualConverter&) = delete;
    LayoutManualConverter& operator=(const LayoutManualConverter&) = delete;

    void handleDoubleShift();
    std::string convertManualText(std::string_view text) const;
    std::optional<std::string> manualTargetSourceID(std::string_view converted,
                                                    const std::optional<std::string>& current) const;
    // The decision allows the conversion: the converted text replaces the selection, by hand.
    static bool manualDecisionAllows(const ManualInputDecisionV1& decision, std::string_view converted);
    // What a delivered conversion leaves: the counts, the source, the flip memory's lesson and its card.
    void noteManualConversion(const std::string& flipped, const std::string& converted,
                              const ManualInputDecisionV1& decision,
                              const std::optional<LastLayoutConversion>& reverted);

private:
    std::optional<ManualOwnRecord> manualOwnRecord(bool liveWord, bool editMode);
    bool ourTextIsWholeWordOnScreen(std::int64_t chars) const;
    bool fieldEndsAtCaret(std::string_view text) const;
    static std::optional<std::string> alphabetLanguage(std::string_view text);
    void runManualConversion(const ManualOwnRecord& record, bool audit);
    void finishOwnWordReplacement(bool delivered, const ManualOwnRecord& record, const std::string& converted,
                                  const ManualInputDecisionV1& decision, bool liveFlipped,
                                  const std::optional<std::string>& liveConversionID,
                                  const std::optional<FieldBeforeWrite>& captured, std::int64_t typedAt);
    // The transport through the selection and the pasteboard.
    static bool containsLineBreak(std::string_view text);
    void convertSelectionOrWord();
    void verifyWordSelection(const TemporaryClipboardLease::Token& lease, std::int64_t typedAt,
                             const platform::AXElement& element);
    // `collapse`, when the transport selected the word itself: puts the caret back after it when
    // nothing is pasted.
    void convertSelectionViaClipboard(const std::string& selected,
                                      const TemporaryClipboardLease::Token& lease,
                                      std::function<bool()> isCurrent,
                                      std::function<void()> collapse = nullptr);

    Parts parts_;
    Takers takers_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
