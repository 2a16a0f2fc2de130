/*
 * Answers questions about other applications' elements by running a callback on the element's
 * node, after simulating the time that application takes to reply. Public calls about a single
 * element funnel through ask, which checks trust, finds the node, waits out the latency and then
 * runs the callback under the desktop's model mutex. Attribute reads on the system-wide element
 * are redirected to the frontmost application, while hit testing walks the window trees directly
 * and pid reads the node without asking. The global timeout and the question counter are atomics
 * because they are touched outside that mutex.
 */
#include "platform/desktop/Accessibility.hpp"

#include "platform/desktop/AXApplicationNode.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/ScriptedDelay.hpp"

#include <mutex>

namespace marlet::platform {
namespace {

// Searches depth first and returns the innermost framed node under the point. A node whose frame
// misses the point cuts off its whole subtree, even children that stick out of it. A node without
// a frame can't be the answer itself, but its children are still tried. Children are walked
// backwards because the last one is drawn on top.
std::shared_ptr<AXNode> deepestAt(const std::shared_ptr<AXNode>& node, Point location) {
    if (node->frame() && !node->frame()->contains(location)) {
        return nullptr;
    }
    const auto& children = node->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto hit = deepestAt(*it, location)) {
            return hit;
        }
    }
    return node->frame() ? node : nullptr;
}

// Only children with the role AXWindow are searched, so other children of the application can't be
// hit. The first window with a hit wins, which makes the order of the root's children the
// front-to-back order.
std::shared_ptr<AXNode> windowElementAt(const AXApplicationNode& root, Point location) {
    for (const auto& child : root.children()) {
        if (child->role() != "AXWindow") {
            continue;
        }
        if (auto hit = deepestAt(child, location)) {
            return hit;
        }
    }
    return nullptr;
}

} // namespace

Accessibility::Accessibility(Desktop& desktop) : desktop_(desktop) {}

bool Accessibility::isProcessTrusted() const {
    return desktop_.permissions().isAccessibilityTrusted();
}

AXElement Accessibility::applicationElement(int pid) const {
    std::shared_ptr<AXNode> root = desktop_.workspace().accessibilityRoot(pid);
    if (!root) {
        // An application that does not run: its element answers "invalid element".
        root = AXNode::make("AXApplication");
        // Without this mark the fresh node could pass for a live application with no content;
        // marked, it fails the isAlive check in ask.
        root->markGone();
    }
    return AXElement::of(root);
}

// Looks the node up under the lock, waits without it, then locks again to run the question.
// Failures have a fixed precedence: missing trust, a null or system-wide element, an element
// without a node, timeout, the application's refusal, and last a node that is gone.
template <class T>
AXResult<T> Accessibility::ask(const AXElement& element,
                               const std::function<AXResult<T>(AXNode&)>& question) {
    if (!isProcessTrusted()) {
        return std::unexpected(AXError::apiDisabled);
    }
    if (element.isNull() || element.isSystemWide()) {
        return std::unexpected(AXError::illegalArgument);
    }
    std::shared_ptr<AXNode> node;
    double latency = 0;
    std::optional<AXError> refusal;
    {
        // This first lock covers only the lookup and the latency figures. It is released before
        // the wait so that other threads can use and change the model meanwhile.
        std::lock_guard lock(desktop_.modelMutex());
        node = element.node();
        if (!node) {
            return std::unexpected(AXError::invalidUIElement);
        }
        latency = node->latency();
        if (auto app = desktop_.workspace().app(node->pid())) {
            latency += app->accessibilityLatency();
            refusal = app->accessibilityRefusal();
        }
    }
    // Counted before the outcome is known, so questions that time out or are refused count too,
    // while those turned away above do not.
    ++questions_;
    float own = element.messagingTimeout();
    // An element timeout of 0 means none was set, so the global one applies.
    double timeout = own > 0 ? own : globalTimeout_.load();
    // Reaching the timeout exactly already fails. With a node latency of 2 s, an application
    // latency of 5 s and the default timeout of 6 s, the total of 7 waits 6 s and ends with
    // cannotComplete. The question is not run then, so a write that times out changes nothing.
    if (latency >= timeout) {
        passScriptedTime(timeout);
        return std::unexpected(AXError::cannotComplete);
    }
    passScriptedTime(latency);
    // A refusal is reported only after the full latency, so a slow application that also refuses
    // gives cannotComplete instead.
    if (refusal) {
        return std::unexpected(*refusal);
    }
    std::lock_guard lock(desktop_.modelMutex());
    // The node may have gone away during the unlocked wait. The shared pointer keeps the object
    // valid, but its content must not be answered any more.
    if (!node->isAlive()) {
        return std::unexpected(AXError::invalidUIElement);
    }
    return question(*node);
}

// Knows just two attributes, both answered for the frontmost application. The focused application
// is returned straight away, without latency and without counting as a question; the focused
// element goes through ask and does both.
AXResult<AXValue> Accessibility::askSystemWide(std::string_view attribute) {
    if (!isProcessTrusted()) {
        return std::unexpected(AXError::apiDisabled);
    }
    auto frontmost = desktop_.workspace().frontmostApplication();
    if (!frontmost) {
        return std::unexpected(AXError::noValue);
    }
    AXElement app = applicationElement(frontmost->pid);
    if (attribute == "AXFocusedApplication") {
        return AXValue(app);
    }
    if (attribute == "AXFocusedUIElement") {
        return ask<AXValue>(app, [](AXNode& node) -> AXResult<AXValue> {
            // An application node has its own answer for system-wide focus; any other kind of root
            // falls back to its plain attribute.
            auto* application = dynamic_cast<AXApplicationNode*>(&node);
            return application ? application->systemWideFocus() : node.read("AXFocusedUIElement");
        });
    }
    return std::unexpected(AXError::attributeUnsupported);
}

AXResult<AXValue> Accessibility::copyAttributeValue(const AXElement& element, std::string_view attribute) {
    // This has to branch off before ask, which rejects the system-wide element as an illegal
    // argument.
    if (element.isSystemWide()) {
        return askSystemWide(attribute);
    }
    return ask<AXValue>(element, [&](AXNode& node) { return node.read(attribute); });
}

AXResult<std::vector<AXValue>>
Accessibility::copyMultipleAttributeValues(const AXElement& element,
                                           const std::vector<std::string>& attributes) {
    // The whole batch is one question: it waits once and counts once, however many attributes it
    // holds. A batch failure discards everything, whereas a single unreadable attribute fills only
    // its own slot, so results stay aligned with the names.
    return ask<std::vector<AXValue>>(element, [&](AXNode& node) -> AXResult<std::vector<AXValue>> {
        if (auto failure = node.takeBatchFailure()) {
            return std::unexpected(*failure);
        }
        std::vector<AXValue> values;
        for (const auto& attribute : attributes) {
            auto value = node.read(attribute);
            values.push_back(value ? *value : AXValue(AXErrorValue{value.error()}));
        }
        return values;
    });
}

// Reads the whole value and counts it here. Only lists of elements or strings have a count; a
// readable value of another type gives illegalArgument, not 1.
AXResult<std::int64_t> Accessibility::attributeValueCount(const AXElement& element,
                                                          std::string_view attribute) {
    return ask<std::int64_t>(element, [&](AXNode& node) -> AXResult<std::int64_t> {
        auto value = node.read(attribute);
        if (!value) {
            return std::unexpected(value.error());
        }
        if (const auto* elements = value->get<std::vector<AXElement>>()) {
            return static_cast<std::int64_t>(elements->size());
        }
        if (const auto* strings = value->get<std::vector<std::string>>()) {
            return static_cast<std::int64_t>(strings->size());
        }
        return std::unexpected(AXError::illegalArgument);
    });
}

AXResult<bool> Accessibility::isAttributeSettable(const AXElement& element, std::string_view attribute) {
    return ask<bool>(element, [&](AXNode& node) { return node.canWrite(attribute); });
}

// A write has no value to return, so the true inside the result only marks success for ask and is
// dropped again at the end.
AXError Accessibility::setAttributeValue(const AXElement& element, std::string_view attribute,
                                         const AXValue& value) {
    auto result = ask<bool>(element, [&](AXNode& node) -> AXResult<bool> {
        AXError error = node.write(attribute, value);
        return error == AXError::success ? AXResult<bool>(true) : std::unexpected(error);
    });
    return result ? AXError::success : result.error();
}

AXResult<AXValue> Accessibility::copyParameterizedAttributeValue(const AXElement& element,
                                                                 std::string_view attribute,
                                                                 const AXValue& parameter) {
    return ask<AXValue>(element, [&](AXNode& node) { return node.readParameterized(attribute, parameter); });
}

AXResult<std::vector<std::string>> Accessibility::copyAttributeNames(const AXElement& element) {
    return ask<std::vector<std::string>>(
        element, [](AXNode& node) -> AXResult<std::vector<std::string>> { return node.names(); });
}

// Answers from the node directly: no trust check, no latency, no count. Liveness isn't checked
// either, so an element marked gone still gives its pid as long as its node can be reached.
AXResult<int> Accessibility::pid(const AXElement& element) const {
    if (element.isNull() || element.isSystemWide()) {
        return std::unexpected(AXError::illegalArgument);
    }
    std::lock_guard lock(desktop_.modelMutex());
    auto node = element.node();
    if (!node) {
        return std::unexpected(AXError::invalidUIElement);
    }
    return node->pid();
}

AXResult<AXElement> Accessibility::copyElementAtPosition(const AXElement& systemWide, Point location) {
    if (!isProcessTrusted()) {
        return std::unexpected(AXError::apiDisabled);
    }
    if (!systemWide.isSystemWide()) {
        return std::unexpected(AXError::illegalArgument);
    }
    std::vector<int> order;
    if (auto front = desktop_.workspace().frontmostPid()) {
        order.push_back(*front);
    }
    for (const auto& app : desktop_.workspace().runningApplications()) {
        // Keeps the frontmost application from being searched twice. With 30 in front and 10, 30,
        // 20 running, the order becomes 30, 10, 20. With nothing in front the list starts empty
        // and the running order is used as it is.
        if (order.empty() || app.pid != order.front()) {
            order.push_back(app.pid);
        }
    }
    for (int pid : order) {
        auto root = desktop_.workspace().accessibilityRoot(pid);
        if (!root) {
            continue;
        }
        std::shared_ptr<AXNode> hit;
        {
            // The lock is taken for one application's tree at a time and covers the whole walk,
            // since the nodes must not change under the recursion.
            std::lock_guard lock(desktop_.modelMutex());
            hit = windowElementAt(*root, location);
        }
        if (hit) {
            ++questions_;
            return AXElement::of(hit);
        }
    }
    return std::unexpected(AXError::noValue);
}

AXError Accessibility::setMessagingTimeout(const AXElement& element, float seconds) {
    if (element.isNull() || seconds < 0) {
        return AXError::illegalArgument;
    }
    if (element.isSystemWide()) {
        // Zero can't be stored here as it can on an element, because there is no further timeout
        // to fall back to; it puts the default back.
        globalTimeout_ = seconds > 0 ? seconds : defaultMessagingTimeout;
        return AXError::success;
    }
    element.setMessagingTimeout(seconds);
    return AXError::success;
}

} // namespace marlet::platform
