#pragma once

#include "platform/desktop/AXValue.hpp"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

// One element in another application's accessibility tree. Tests build trees of nodes and script
// them; the accessibility interface reads and writes them by attribute name. Nodes are touched under
// the desktop's model lock only.
class AXNode : public std::enable_shared_from_this<AXNode> {
public:
    explicit AXNode(std::string role, std::string subrole = "");
    virtual ~AXNode();
    AXNode(const AXNode&) = delete;
    AXNode& operator=(const AXNode&) = delete;

    static std::shared_ptr<AXNode> make(std::string role, std::string subrole = "") {
        return std::make_shared<AXNode>(std::move(role), std::move(subrole));
    }

    std::uint64_t identity() const { return identity_; }
    const std::string& role() const { return role_; }
    const std::string& subrole() const { return subrole_; }
    void setSubrole(std::string subrole) { subrole_ = std::move(subrole); }
    AXElement element() { return AXElement::of(shared_from_this()); }

    // Tree. A removed node and its subtree are gone: their elements answer "invalid element".
    void addChild(std::shared_ptr<AXNode> child);
    void removeChild(const std::shared_ptr<AXNode>& child);
    const std::vector<std::shared_ptr<AXNode>>& children() const { return children_; }
    std::shared_ptr<AXNode> parent() const { return parent_.lock(); }
    bool isAlive() const { return alive_; }
    void markGone();
    // The process that owns the tree; -1 for a node outside any application. A node a helper process
    // of its application draws (a renderer) answers the helper's.
    virtual int pid() const;
    void setOwner(std::optional<int> helperPid) { owner_ = helperPid; }
    // Whether its application's focus is on this node.
    bool hasApplicationFocus();
    // The nearest ancestor-or-self with the role.
    std::shared_ptr<AXNode> ancestor(std::string_view role);

    // Scripting: plain attributes, which of them are settable, and attributes that answer an error. A
    // node whose "AXFocused" is settable answers whether it has its application's focus, and a write of
    // true asks the application to focus it.
    void set(std::string name, AXValue value);
    void unset(const std::string& name);
    void setSettable(const std::string& name, bool settable);
    void fail(const std::string& name, AXError error);
    void clearFailure(const std::string& name);
    // The next `times` batched reads of its attributes answer `error` as a whole, as an application
    // too busy to answer does.
    void failBatchReads(AXError error, int times);
    // The scripted failure of the batched read now asked, if one is left.
    std::optional<AXError> takeBatchFailure();
    std::optional<Rect> frame() const { return frame_; }
    void setFrame(Rect frame) { frame_ = frame; }
    // Seconds every question to this element takes on top of its application's latency, as a web
    // area or a large document that is slow to answer while the rest of its application is quick.
    double latency() const { return latency_; }
    void setLatency(double seconds) { latency_ = seconds; }

    // What the accessibility interface asks.
    virtual AXResult<AXValue> read(std::string_view name);
    virtual AXError write(std::string_view name, const AXValue& value);
    virtual AXResult<bool> canWrite(std::string_view name);
    virtual AXResult<AXValue> readParameterized(std::string_view name, const AXValue& parameter);
    virtual std::vector<std::string> names();

protected:
    // The scripted failure of an attribute, if any.
    std::optional<AXError> failure(std::string_view name) const;
    bool isSettable(std::string_view name) const;

private:
    const std::uint64_t identity_;
    std::optional<int> owner_;
    std::string role_;
    std::string subrole_;
    std::weak_ptr<AXNode> parent_;
    std::vector<std::shared_ptr<AXNode>> children_;
    std::map<std::string, AXValue, std::less<>> attributes_;
    std::set<std::string, std::less<>> settable_;
    std::map<std::string, AXError, std::less<>> failures_;
    AXError batchFailure_ = AXError::success;
    int batchFailuresLeft_ = 0;
    std::optional<Rect> frame_;
    double latency_ = 0;
    bool alive_ = true;
};

} // namespace marlet::platform
