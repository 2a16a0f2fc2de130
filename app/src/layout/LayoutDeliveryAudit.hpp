#pragma once

#include "accessibility/TextWriteTrace.hpp"
#include "keyexit/DeliveryRepair.hpp"
#include "layout/LayoutEditAudit.hpp"
#include "platform/desktop/AXElement.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

class LayoutFrontmostApp;
class LayoutGenerations;
class LayoutTypingState;

// What a write left in the field, read back after it: a directly typed text (and its repair reads,
// which only log), a correction's text at the field's tail (a leftover of the erased word counts
// as a delivery miss of the application), and an undo's or a gesture's packet, handed to the edit
// audit. Main thread; the reads run on their queue.
class LayoutDeliveryAudit {
public:
    // The focused field read before an undo or a gesture writes.
    struct FieldBeforeWrite {
        platform::AXElement element;
        DeliveryRepair::FieldSnapshot snapshot;
    };

    LayoutDeliveryAudit(const LayoutGenerations& generations, LayoutFrontmostApp& frontmost,
                        LayoutTypingState& typing, LayoutEditAudit& editAudit);
    LayoutDeliveryAudit(const LayoutDeliveryAudit&) = delete;
    LayoutDeliveryAudit& operator=(const LayoutDeliveryAudit&) = delete;

    // After the delay: whether the field's tail holds the text, then up to three repair reads that
    // only log their verdict.
    void scheduleDeliveryAudit(std::string text, std::string app, std::optional<TextWriteTraceToken> trace,
                               std::optional<DeliveryRepair::FieldSnapshot> snapshot,
                               std::optional<platform::AXElement> element, int attempt, double delay);
    // 0.12 s after a correction typed `typed` over `erased`: whether it stands at the field's tail
    // with no letter of the erased word left before it; a leftover counts as a delivery miss.
    void scheduleTypedTextAudit(std::string typed, std::string erased, std::string app);
    // The focused field before an undo or a gesture writes; none when it cannot be read.
    static std::optional<FieldBeforeWrite> undoFieldBeforeWrite();
    void auditUndoDelivery(const std::optional<FieldBeforeWrite>& before, std::int64_t erased,
                           const std::string& inserted, std::int64_t typedAt);
    void auditGestureDelivery(const std::optional<FieldBeforeWrite>& before, std::int64_t erased,
                              const std::string& inserted, std::int64_t typedAt);

private:
    // What the delivery audit of a directly typed text captures when it is scheduled.
    struct DeliveryAuditRequest {
        std::int64_t typedGen = 0;
        std::optional<TextWriteTraceToken> trace;
        std::optional<platform::AXElement> element;
        std::string text;
        std::string app;
        int attempt = 0;
        std::optional<DeliveryRepair::FieldSnapshot> snapshot; // before the write
    };
    // The field as the typed-text audit reads it.
    struct CorrectionAuditField {
        std::optional<platform::AXElement> element;
        std::optional<std::string> value;
        bool acceptsWrite = false;
    };
    void auditDelivery(const DeliveryAuditRequest& request);
    static std::optional<std::string> deliveryFieldValue(const std::optional<platform::AXElement>& element);
    void scheduleRepairRead(const DeliveryAuditRequest& request, const std::string& auditValue, int index,
                            std::optional<DeliveryRepair::FieldSnapshot> previous);
    void runRepairRead(const DeliveryAuditRequest& request, const std::string& auditValue, int index,
                       const std::optional<DeliveryRepair::FieldSnapshot>& previous);
    static void repairInsert(const DeliveryRepair::Action& action, const std::string& app,
                             const std::optional<TextWriteTraceToken>& trace,
                             const std::optional<platform::AXElement>& element, int reads);
    static CorrectionAuditField readCorrectionAuditField();
    void auditTypedText(const CorrectionAuditField& field, const std::string& app, const std::string& typed,
                        const std::string& erased, const std::optional<std::string>& bundle);
    void auditEditDelivery(LayoutEditAudit::EditAuditOwner owner, const std::optional<FieldBeforeWrite>& before,
                           std::int64_t erased, const std::string& inserted, std::int64_t typedAt);

    const LayoutGenerations& generations_;
    LayoutFrontmostApp& frontmost_;
    LayoutTypingState& typing_;
    LayoutEditAudit& editAudit_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
