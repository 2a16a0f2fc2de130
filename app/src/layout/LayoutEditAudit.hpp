#pragma once

#include "accessibility/TextWriteOrigin.hpp"
#include "accessibility/TextWriteTrace.hpp"
#include "keyexit/DeliveryRepair.hpp"
#include "platform/desktop/AXElement.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutFieldWrites;
class LayoutFrontmostApp;
class LayoutGenerations;

// The read-back of a packet of keys that edited a field (polish's, an undo's, a gesture's): up to
// three reads while the field is unreadable, then a confirmation, one repair paste of a lost edit
// and one more read, or the reason the field is left alone. Main thread.
class LayoutEditAudit {
public:
    // Whose packet an edit audit reads back: the owner's switch allows its repair, under its origin.
    enum class EditAuditOwner { polish, undo, manual };
    // What polish, above the switcher, gives the audit of its own packets: its repair switch, and its
    // rollback of a packet that landed wrong (true when the field holds the text before the packet).
    struct PolishEditAuditHooks {
        std::function<bool()> repairEnabled{};
        std::function<bool(const platform::AXElement& element, const std::string& before, const std::string& prefix)>
            restoreAfterFailedPacket{};
    };
    // One scheduled read of a packet's audit.
    struct EditAuditJob {
        platform::AXElement element{};
        std::optional<int> pid{};
        DeliveryRepair::EditPacket packet{};
        std::string prefix{};
        std::int64_t typedGen = 0; // when the packet was sent
        std::optional<TextWriteTraceToken> trace{};
        int readIndex = 0;
        int repairsDone = 0;
        std::optional<std::string> dueText{}; // none: the packet's insert
        EditAuditOwner owner = EditAuditOwner::polish;
        PolishEditAuditHooks polish{}; // for polish's packets only
    };

    LayoutEditAudit(const LayoutGenerations& generations, const LayoutFrontmostApp& frontmost,
                    const LayoutFieldWrites& writes);
    LayoutEditAudit(const LayoutEditAudit&) = delete;
    LayoutEditAudit& operator=(const LayoutEditAudit&) = delete;

    static std::string_view editRepairSwitchName(EditAuditOwner owner);
    static TextWriteOrigin editRepairOrigin(EditAuditOwner owner);
    static bool editRepairAllowed(const EditAuditJob& job);
    // With `delayTable` the delay is the audit table's entry at the read index.
    void scheduleEditAudit(EditAuditJob job, double delay, bool delayTable);

private:
    void runEditAudit(const EditAuditJob& job);
    void repairEdit(const DeliveryRepair::Action& verdict, const EditAuditJob& job, int readsDone);
    void reportEditNotRepaired(const std::string& reason, const EditAuditJob& job);

    const LayoutGenerations& generations_;
    const LayoutFrontmostApp& frontmost_;
    const LayoutFieldWrites& writes_;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace marlet
