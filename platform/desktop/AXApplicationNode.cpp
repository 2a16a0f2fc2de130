/*
 * Answers the attributes that belong to an application as a whole and passes the rest to the plain
 * node. Focus is held weakly and may be delayed; a delayed focus takes effect when someone next
 * asks for it after its due time. While the application is asleep its focus and windows are
 * withheld, until a successful write of true to its wake attribute. Reads, writes and the list of
 * names all depend on which wake attribute it was created with.
 */
#include "platform/desktop/AXApplicationNode.hpp"

#include "platform/runtime/Clock.hpp"

#include <utility>

namespace marlet::platform {

// The role passed to the base is what lets descendants find their application by walking up the
// tree.
AXApplicationNode::AXApplicationNode(int pid, std::string title, std::optional<std::string> wakeAttribute,
                                     bool asleep)
    : AXNode("AXApplication"), pid_(pid), title_(std::move(title)), wakeAttribute_(std::move(wakeAttribute)),
      awake_(!asleep) {}

// A second request made while one is pending replaces it and starts its own delay. The due time is
// fixed here, so changing the delay later does not move it.
void AXApplicationNode::requestFocus(const std::shared_ptr<AXNode>& node) {
    if (focusDelay_ <= 0) {
        return setFocused(node);
    }
    pendingFocus_ = PendingFocus{node, Clock::active().uptime() + focusDelay_};
}

std::shared_ptr<AXNode> AXApplicationNode::focused() const {
    // No timer runs. With a delay of 0.3 asked for at uptime 10, calls before 10.3 still see the
    // old focus, and the first call from then on moves it.
    if (pendingFocus_ && Clock::active().uptime() >= pendingFocus_->at) {
        focused_ = pendingFocus_->node;
        pendingFocus_.reset();
    }
    // A focused node that was removed from the tree counts as no focus, even if something else
    // still keeps it in memory.
    auto node = focused_.lock();
    return node && node->isAlive() ? node : nullptr;
}

// Looks at direct children only; a window nested deeper is not listed.
std::vector<std::shared_ptr<AXNode>> AXApplicationNode::windows() const {
    std::vector<std::shared_ptr<AXNode>> out;
    for (const auto& child : children()) {
        if (child->role() == "AXWindow") {
            out.push_back(child);
        }
    }
    return out;
}

int AXApplicationNode::wakeWrites(std::string_view attribute) const {
    return attribute == manualAccessibility     ? manualWrites_
           : attribute == enhancedUserInterface ? enhancedWrites_
                                                : 0;
}

// Switches the parent answer off for one read and then restores it. Going through read() keeps the
// scripted failures and the sleeping state in force here too.
AXResult<AXValue> AXApplicationNode::systemWideFocus() {
    const bool answersParent = std::exchange(focusAnswersParent_, false);
    auto answer = read("AXFocusedUIElement");
    focusAnswersParent_ = answersParent;
    return answer;
}

AXResult<AXValue> AXApplicationNode::read(std::string_view name) {
    if (auto error = failure(name)) {
        return std::unexpected(*error);
    }
    if (name == "AXTitle") {
        return AXValue(title_);
    }
    if (name == "AXFrontmost") {
        return AXValue(frontmost_);
    }
    if (name == manualAccessibility) {
        return AXValue(manual_);
    }
    if (name == enhancedUserInterface) {
        return AXValue(enhanced_);
    }
    if (name == "AXFocusedUIElement") {
        auto node = awake_ ? focused() : nullptr;
        if (node && focusAnswersParent_ && node->parent()) {
            node = node->parent();
        }
        return node ? AXResult<AXValue>(AXValue(node->element())) : std::unexpected(AXError::noValue);
    }
    // An application asleep thus answers "AXWindows" with an empty list, not an error.
    auto windowList = awake_ ? windows() : std::vector<std::shared_ptr<AXNode>>{};
    if (name == "AXFocusedWindow" || name == "AXMainWindow") {
        auto node = focused();
        auto window = node ? node->ancestor("AXWindow") : nullptr;
        // With no focus, or a focus outside any window, the first window stands in.
        if (!window && !windowList.empty()) {
            window = windowList.front();
        }
        return window && awake_ ? AXResult<AXValue>(AXValue(window->element()))
                                : std::unexpected(AXError::noValue);
    }
    // Children are answered here only while asleep; once awake, the base class lists the real
    // ones.
    if (name == "AXWindows" || (name == "AXChildren" && !awake_)) {
        std::vector<AXElement> elements;
        for (const auto& window : windowList) {
            elements.push_back(window->element());
        }
        return AXValue(std::move(elements));
    }
    return AXNode::read(name);
}

AXError AXApplicationNode::write(std::string_view name, const AXValue& value) {
    if (name != manualAccessibility && name != enhancedUserInterface) {
        return AXNode::write(name, value);
    }
    (name == manualAccessibility ? manualWrites_ : enhancedWrites_) += 1;
    // The write is counted before this check, so wakeWrites() also includes attempts that a
    // scripted failure or a wrong value type turns down.
    if (auto error = failure(name)) {
        return *error;
    }
    const bool* on = value.get<bool>();
    if (!on) {
        return AXError::illegalArgument;
    }
    // A Chromium browser does not know the manual attribute.
    if (name == manualAccessibility && wakeAttribute_ == enhancedUserInterface) {
        return AXError::attributeUnsupported;
    }
    (name == manualAccessibility ? manual_ : enhanced_) = *on;
    // Waking is one way: writing false clears the stored flag but leaves the application awake.
    if (*on && wakeAttribute_ == name) {
        awake_ = true;
    }
    return AXError::success;
}

// For the manual attribute this mirrors write(): it is not writable exactly where write() answers
// that it is unsupported.
AXResult<bool> AXApplicationNode::canWrite(std::string_view name) {
    if (name == manualAccessibility) {
        return wakeAttribute_ != enhancedUserInterface;
    }
    if (name == enhancedUserInterface) {
        return true;
    }
    return AXNode::canWrite(name);
}

std::vector<std::string> AXApplicationNode::names() {
    std::vector<std::string> out = AXNode::names();
    out.insert(out.end(), {"AXTitle", "AXFrontmost", "AXFocusedUIElement", "AXFocusedWindow", "AXMainWindow",
                           "AXWindows", std::string(enhancedUserInterface)});
    if (wakeAttribute_ != enhancedUserInterface) {
        out.emplace_back(manualAccessibility);
    }
    return out;
}

} // namespace marlet::platform
