#include "common/Log.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet {

// Least body: the edit audit reads the field once and only says whether the edit landed; its later
// reads and the repair of an edit that landed wrong come with polish's edit audit.
void LayoutSwitcher::scheduleEditAudit(const platform::AXElement& element, std::optional<int>,
                                       const DeliveryRepair::EditPacket& packet, const std::string& tag,
                                       std::int64_t typedAt, EditAuditOwner, double delay) {
    std::weak_ptr<const int> alive = lifetime();
    platform::DispatchQueue::main().asyncAfter(delay, [this, alive, element, packet, tag, typedAt] {
        if (alive.expired()) {
            return;
        }
        const DeliveryRepair::Action verdict = DeliveryRepair::decidePacket(
            packet, DeliveryRepair::FieldSnapshot::read(element), typedGen() != typedAt, false);
        const bool landed =
            verdict.kind == DeliveryRepair::Action::Kind::notNeeded && verdict.text == "edit-landed";
        Log::write(tag + ": edit audit — " + (landed ? "the edit landed" : "not proven: " + verdict.text) +
                   " (" + frontmostAppName() + ")");
    });
}

} // namespace marlet
