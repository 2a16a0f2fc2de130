#pragma once

#include "layout/LayoutDeliveryAudit.hpp"
#include "layout/LayoutFieldWrites.hpp"
#include "layout/LayoutSwitcherRecords.hpp"
#include "layout/ManualInputDecisionV1.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

class LayoutCorrectionDelivery;
class LayoutDisagreementMemory;
class LayoutFlipThenProbe;
class LayoutFrontmostApp;
class LayoutGenerations;
class LayoutKeyTruth;
class LayoutLiveFlip;
class LayoutSourceSelection;
class LayoutTypingState;
class LayoutWordTests;

// The undo of the last correction on Command-Z: the conversion is erased and the typed text put
// back, the source selected back once the Command-Z's hold on selections is over, and the word
// remembered as a disagreement. Main thread.
class LayoutUndo {
public:
    using PendingCorrection = LayoutSwitcherRecords::PendingCorrection;
    using UndoTransport = LayoutSwitcherRecords::UndoTransport;
    using FieldBeforeWrite = LayoutDeliveryAudit::FieldBeforeWrite;
    using ReplaceRoute = LayoutFieldWrites::ReplaceRoute;

    static constexpr double undoMaxAge = 2.0;

    // What the undo reads, and what it writes through.
    struct Parts {
        const LayoutGenerations& generations;
        const LayoutFrontmostApp& frontmost;
        const LayoutKeyTruth& keyTruth;
        const LayoutWordTests& tests;
        LayoutTypingState& typing;
        LayoutFieldWrites& writes;
        LayoutDeliveryAudit& deliveryAudit;
        LayoutCorrectionDelivery& correction;
        LayoutSourceSelection& selection;
        LayoutDisagreementMemory& disagreements;
        LayoutFlipThenProbe& flipThen;
        LayoutLiveFlip& live;
    };

    explicit LayoutUndo(Parts parts) : parts_(parts) {}
    LayoutUndo(const LayoutUndo&) = delete;
    LayoutUndo& operator=(const LayoutUndo&) = delete;

    // Whether a key-down is Command-Z where the person types: the key that types "z" on their layout
    // (on a layout of another script, on the ASCII-capable one beside it) with Command alone.
    static bool isUndoChord(std::uint16_t keyCode, std::uint64_t flags);
    // True when the Command-Z was used for an undo and must not reach the application.
    bool handleUndoKey(bool oneGesture);
    bool undoLastCorrection(const PendingCorrection& correction, bool oneGesture);
    // The release of left Command: a source waiting to be selected back tries again.
    void attemptUndoSourceRestore();

private:
    // What an undo write carries to its completion, which may come after the write call returned.
    struct UndoCapture {
        PendingCorrection correction;
        ManualInputDecisionV1 decision;
        UndoTransport transport = UndoTransport::clipboard;
        std::int64_t erase = 0;
        std::string restore{};
        std::optional<std::string> heldBoundary{}; // typed after the restore
        std::optional<FieldBeforeWrite> before{};
        std::int64_t typedGen = 0;
        std::uint64_t cursorGen = 0;
        std::uint64_t focusGen = 0;
        std::optional<std::string> sourceID{};
        std::optional<int> pid{};
        bool onStage = false;
        bool stillLast = false;
    };
    // A source to select back once the Command-Z's hold on selections is over.
    struct PendingUndoRestore {
        std::string sourceID;
        std::optional<std::string> expectedCurrent;
        std::shared_ptr<platform::WorkItem> retry;
    };

    bool isUndoEligible(const PendingCorrection& correction) const;
    void deliverUndo(bool delivered, ReplaceRoute route, const UndoCapture& capture, bool afterReturn);
    // A failed delayed undo left everything as it found it: same field, caret, value, source, keys.
    bool fieldUntouchedSinceUndo(const UndoCapture& capture) const;
    // `sourceAtUndo` is the source when Command-Z came: another one by the time of the restore is
    // the person's own choice, and it stays.
    void finishUndo(const ManualInputDecisionV1& decision, const PendingCorrection& correction,
                    const std::optional<std::string>& sourceAtUndo);
    void restoreSourceAfterUndo(const std::string& sourceID, const std::optional<std::string>& sourceAtUndo);
    void dropUndoSourceRestore();

    Parts parts_;
    std::optional<PendingUndoRestore> pendingUndoRestore_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
