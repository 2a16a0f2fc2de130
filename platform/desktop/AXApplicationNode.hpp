#pragma once

#include "platform/desktop/AXNode.hpp"

#include <optional>
#include <string>

namespace marlet::platform {

// The root of one application's accessibility tree: its focused element, windows and the two
// attributes that ask an application to build its tree. An application created asleep answers no
// focused element and no children until its wake attribute is set to true.
class AXApplicationNode : public AXNode {
public:
    static constexpr std::string_view manualAccessibility = "AXManualAccessibility";
    static constexpr std::string_view enhancedUserInterface = "AXEnhancedUserInterface";

    AXApplicationNode(int pid, std::string title, std::optional<std::string> wakeAttribute, bool asleep);

    int pid() const override { return pid_; }
    void setFocused(const std::shared_ptr<AXNode>& node) {
        focused_ = node;
        pendingFocus_.reset();
    }
    // A focus asked for through the accessibility interface, taken after the focus delay.
    void requestFocus(const std::shared_ptr<AXNode>& node);
    void setFocusDelay(double seconds) { focusDelay_ = seconds; }
    std::shared_ptr<AXNode> focused() const;
    // Its focused element, asked of the application element, answers the focused node's parent, as
    // applications whose web areas report the container do; the system-wide question still answers
    // the focused node.
    void setFocusAnswersParent(bool parent) { focusAnswersParent_ = parent; }
    // The answer of the system-wide focused-element question.
    AXResult<AXValue> systemWideFocus();
    void setFrontmost(bool frontmost) { frontmost_ = frontmost; }
    bool isAwake() const { return awake_; }
    // How often each wake attribute was set, whatever the answer.
    int wakeWrites(std::string_view attribute) const;

    AXResult<AXValue> read(std::string_view name) override;
    AXError write(std::string_view name, const AXValue& value) override;
    AXResult<bool> canWrite(std::string_view name) override;
    std::vector<std::string> names() override;

private:
    std::vector<std::shared_ptr<AXNode>> windows() const;

    const int pid_;
    std::string title_;
    std::optional<std::string> wakeAttribute_;
    bool awake_;
    bool frontmost_ = false;
    // Both move when a delayed focus falls due at a read.
    mutable std::weak_ptr<AXNode> focused_;
    struct PendingFocus {
        std::weak_ptr<AXNode> node;
        double at = 0; // uptime
    };
    mutable std::optional<PendingFocus> pendingFocus_;
    double focusDelay_ = 0;
    bool focusAnswersParent_ = false;
    bool manual_ = false;
    bool enhanced_ = false;
    int manualWrites_ = 0;
    int enhancedWrites_ = 0;
};

} // namespace marlet::platform
