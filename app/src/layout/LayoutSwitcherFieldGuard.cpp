#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "layout/LayoutFieldGuard.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"

namespace marlet {

void LayoutSwitcher::shadowFieldGuard(std::string_view tag, const std::string& from,
                                      const std::string& to) const {
    if (ComposeStage::isActive()) {
        return;
    }
    auto& workspace = platform::Desktop::current().workspace();
    const std::optional<std::int32_t> cachedPID = frontmost_.frontmostPID();
    const std::optional<platform::RunningApplication> front = workspace.frontmostApplication();
    const std::optional<std::int32_t> frontPID = front ? std::optional(front->pid) : std::nullopt;
    const std::vector<LayoutFieldGuard::Refusal> refusals =
        LayoutFieldGuard::refusals(fieldGuard.probeHit(from, typing_.wordsTyped()), cachedPID, frontPID,
                                   frontmost_.isFrontmostDeliveryUnreliable());
    if (refusals.empty()) {
        return;
    }
    std::string reasons;
    for (LayoutFieldGuard::Refusal refusal : refusals) {
        if (!reasons.empty()) {
            reasons += "; ";
        }
        if (refusal == LayoutFieldGuard::Refusal::noValue) {
            reasons += "field without a value (probe of this word)";
            continue;
        }
        std::optional<platform::RunningApplication> cached = workspace.runningApplication(*cachedPID);
        std::string cachedName =
            cached ? cached->localizedName.value_or(cached->bundleIdentifier.value_or("?")) : "?";
        reasons += "focus in «" + cachedName + "», frontmost «" + front->localizedName.value_or("?") + "»";
    }
    Log::write("layout/field-shield (shadow): " + std::string(tag) + " " + Log::userText(from) + " -> " +
               Log::userText(to) + " would have been stopped: " + reasons + " - correction made as before");
}

} // namespace marlet
