/*
 * Implements the scripted accessibility tree: parents own their children, children point back
 * weakly, and attributes are answered by name. A scripted failure is consulted before anything
 * else when an attribute is read or written. Focus is not stored in the node; it is asked of, and
 * requested from, the application node found by walking up. Removing a node marks its whole
 * subtree as gone, which is what makes outstanding elements stop resolving.
 */
#include "platform/desktop/AXNode.hpp"

#include "platform/desktop/AXApplicationNode.hpp"

#include <algorithm>
#include <atomic>

namespace marlet::platform {
namespace {

// Starts at 1 because 0 is the identity of the null element.
std::atomic<std::uint64_t> nextIdentity = 1;

// Gives null for a node outside any application, so callers must check. An application node finds
// itself, since the search begins at the node.
std::shared_ptr<AXApplicationNode> applicationOf(const std::shared_ptr<AXNode>& node) {
    return std::dynamic_pointer_cast<AXApplicationNode>(node->ancestor("AXApplication"));
}

} // namespace

AXNode::AXNode(std::string role, std::string subrole)
    : identity_(nextIdentity++), role_(std::move(role)), subrole_(std::move(subrole)) {}

AXNode::~AXNode() = default;

// The parent must already be held by a shared pointer, or the back link stays empty. That link is
// weak, so parent and child do not keep each other alive.
void AXNode::addChild(std::shared_ptr<AXNode> child) {
    child->parent_ = weak_from_this();
    children_.push_back(std::move(child));
}

void AXNode::removeChild(const std::shared_ptr<AXNode>& child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    // A node that is not a direct child is ignored. Marking comes before erasing because erasing
    // ends the use of the iterator and may destroy the child.
    if (it != children_.end()) {
        (*it)->markGone();
        children_.erase(it);
    }
}

void AXNode::markGone() {
    alive_ = false;
    for (auto& child : children_) {
        child->markGone();
    }
}

// The nearest owner on the way up wins: if a node is given helper 501 inside application 500, it
// and the nodes below it answer 501, unless one has an owner of its own.
int AXNode::pid() const {
    if (owner_) {
        return *owner_;
    }
    auto up = parent();
    return up ? up->pid() : -1;
}

bool AXNode::hasApplicationFocus() {
    auto app = applicationOf(shared_from_this());
    return app && app->focused().get() == this;
}

std::shared_ptr<AXNode> AXNode::ancestor(std::string_view role) {
    for (auto node = shared_from_this(); node; node = node->parent()) {
        if (node->role() == role) {
            return node;
        }
    }
    return nullptr;
}

void AXNode::set(std::string name, AXValue value) {
    attributes_.insert_or_assign(std::move(name), std::move(value));
}

void AXNode::unset(const std::string& name) {
    attributes_.erase(name);
}

void AXNode::setSettable(const std::string& name, bool settable) {
    if (settable) {
        settable_.insert(name);
    } else {
        settable_.erase(name);
    }
}

void AXNode::fail(const std::string& name, AXError error) {
    failures_.insert_or_assign(name, error);
}

void AXNode::clearFailure(const std::string& name) {
    failures_.erase(name);
}

// With times set to 2, the next two batched reads take the error and the third proceeds normally.
// A new call replaces what was left of the previous one.
void AXNode::failBatchReads(AXError error, int times) {
    batchFailure_ = error;
    batchFailuresLeft_ = times;
}

std::optional<AXError> AXNode::takeBatchFailure() {
    if (batchFailuresLeft_ <= 0) {
        return std::nullopt;
    }
    --batchFailuresLeft_;
    return batchFailure_;
}

std::optional<AXError> AXNode::failure(std::string_view name) const {
    auto it = failures_.find(name);
    return it == failures_.end() ? std::nullopt : std::optional(it->second);
}

bool AXNode::isSettable(std::string_view name) const {
    return settable_.contains(name);
}

AXResult<AXValue> AXNode::read(std::string_view name) {
    if (auto error = failure(name)) {
        return std::unexpected(*error);
    }
    // Plain attributes come before the built-in answers, so a test can override even "AXRole" or
    // "AXParent" by setting it.
    if (auto it = attributes_.find(name); it != attributes_.end()) {
        return it->second;
    }
    if (name == "AXRole") {
        return AXValue(role_);
    }
    if (name == "AXSubrole") {
        // An empty subrole is a known attribute without a value, which callers can tell apart from
        // an unsupported one.
        return subrole_.empty() ? AXResult<AXValue>(std::unexpected(AXError::noValue)) : AXValue(subrole_);
    }
    if (name == "AXChildren") {
        std::vector<AXElement> elements;
        for (auto& child : children_) {
            elements.push_back(child->element());
        }
        return AXValue(std::move(elements));
    }
    if (name == "AXParent") {
        auto up = parent();
        return up ? AXResult<AXValue>(AXValue(up->element())) : std::unexpected(AXError::noValue);
    }
    if (name == "AXWindow" || name == "AXTopLevelUIElement") {
        // The search starts at the parent, so a window does not name itself as its own window.
        auto up = parent();
        auto window = up ? up->ancestor("AXWindow") : nullptr;
        return window ? AXResult<AXValue>(AXValue(window->element())) : std::unexpected(AXError::noValue);
    }
    // Unless it was made settable or set as a plain attribute, "AXFocused" falls through to
    // unsupported, as position and size do without a frame.
    if (name == "AXFocused" && isSettable(name)) {
        return AXValue(hasApplicationFocus());
    }
    if (frame_ && name == "AXPosition") {
        return AXValue(frame_->origin);
    }
    if (frame_ && name == "AXSize") {
        return AXValue(frame_->size);
    }
    return std::unexpected(AXError::attributeUnsupported);
}

AXError AXNode::write(std::string_view name, const AXValue& value) {
    if (auto error = failure(name)) {
        return *error;
    }
    if (!isSettable(name)) {
        return AXError::attributeUnsupported;
    }
    // Focus is handed to the application rather than stored, so it may arrive only after the focus
    // delay. Writing false is accepted but moves nothing; a value that is not a Boolean is
    // refused.
    if (name == "AXFocused") {
        const bool* on = value.get<bool>();
        auto app = applicationOf(shared_from_this());
        if (on && *on && app) {
            app->requestFocus(shared_from_this());
        }
        return on ? AXError::success : AXError::illegalArgument;
    }
    attributes_.insert_or_assign(std::string(name), value);
    return AXError::success;
}

AXResult<bool> AXNode::canWrite(std::string_view name) {
    if (auto error = failure(name)) {
        return std::unexpected(*error);
    }
    if (isSettable(name)) {
        return true;
    }
    // Tells an attribute that exists but is read-only, which answers false, from one that is
    // unknown, which answers an error. The read is virtual, so attributes that a derived node
    // answers count as existing.
    auto current = read(name);
    if (!current && current.error() == AXError::attributeUnsupported) {
        return std::unexpected(AXError::attributeUnsupported);
    }
    return false;
}

// A plain node knows no parameterized attributes, so only a scripted failure can change this
// answer.
AXResult<AXValue> AXNode::readParameterized(std::string_view name, const AXValue&) {
    if (auto error = failure(name)) {
        return std::unexpected(*error);
    }
    return std::unexpected(AXError::parameterizedAttributeUnsupported);
}

std::vector<std::string> AXNode::names() {
    std::vector<std::string> out{"AXRole", "AXChildren", "AXParent"};
    if (!subrole_.empty()) {
        out.push_back("AXSubrole");
    }
    if (frame_) {
        out.insert(out.end(), {"AXPosition", "AXSize"});
    }
    for (const auto& [name, value] : attributes_) {
        out.push_back(name);
    }
    return out;
}

} // namespace marlet::platform
