#pragma once

#include "platform/ui/Environment.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/View.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace marlet::platform::ui {

class ControlHost;
class DisplayLink;

// A tree of views built from a root view: it rebuilds the nodes whose observed values changed (once
// per run-loop turn, on the main thread, parents before children), lays the tree out for the last
// proposal, then runs the pass after layout (geometry and preference values, appearing and
// disappearing views, popovers). Windows, offscreen images and tests each own one.
class ViewGraph {
public:
    // What a tree is for: to be shown, or to be drawn ahead of being shown, which must change nothing:
    // such a tree runs no handler in the pass after layout (appearing and disappearing, geometry and
    // preference changes) and schedules no update of its own; it is laid out and drawn when asked.
    enum class Use { shown, drawnAhead };

    explicit ViewGraph(View root = {}, Environment environment = {}, Use use = Use::shown);
    ~ViewGraph();
    ViewGraph(const ViewGraph&) = delete;
    ViewGraph& operator=(const ViewGraph&) = delete;

    void setRoot(View root);
    void setEnvironment(Environment environment);
    const Environment& environment() const { return *environment_; }
    Node* root() const { return root_.get(); }

    // The size the tree chooses for a proposal, after rebuilding what is pending.
    Size sizeThatFits(ProposedSize proposal);
    // Lays the tree out for `proposal` with its top-left corner at `origin`, and keeps both for the
    // updates that follow; the size chosen.
    Size layout(ProposedSize proposal, Point origin = {});
    // Lays a tree drawn ahead out for `proposal`, as `layout` does, unless `stops` says so first
    // (StoppableLayout): whether it was laid out whole. Stopped, it is laid out again from what it
    // measured before.
    bool layoutUnlessStopped(ProposedSize proposal, const std::function<bool()>& stops);
    // Rebuilds what changed, lays out again and runs the pass after layout.
    void update();
    // Something waits for the next turn's update: nodes to rebuild, or nodes a new root or
    // environment rebuilt at once and left to be laid out.
    bool needsUpdate() const { return !dirty_.empty() || scheduled_; }
    // Called after each update that laid the tree out.
    void setOnUpdate(std::function<void()> onUpdate) { onUpdate_ = std::move(onUpdate); }
    // Bodies evaluated so far, for tests and benchmarks.
    std::uint64_t bodyEvaluations() const { return bodyEvaluations_; }

    // The window the tree is hosted in, for its controls; none offscreen.
    ControlHost* controlHost() const { return controlHost_; }
    void setControlHost(ControlHost* host) { controlHost_ = host; }
    // Told before a node goes (the window forgets the views it tracked).
    void setOnNodeRemoved(std::function<void(Node&)> removed) { onNodeRemoved_ = std::move(removed); }

    // The front-most node whose content lies under a point (window coordinates), where it is drawn:
    // through the scales and turns of its views.
    Node* hitTest(Point point) const;
    // A point of the window where `node` lays itself out, taken back through the scales and turns of
    // the node and the views around it; none where one of them hides it, clips it away or flattens it.
    static std::optional<Point> pointIn(const Node& node, Point point);
    // Every node, parents before children, in drawing order.
    void forEach(const std::function<void(Node&)>& visit) const;
    // Lets every view kept while away go (its window closed).
    void dropKeptAway();

    // The nodes' side.
    void markDirty(Node& node);
    // Lays out again on the next turn without rebuilding (a scroll offset moved).
    void setNeedsLayout();
    void requestFrame(Node& node);
    void created(Node& node);
    // Told as a node goes, or leaves to be kept away (View::keptWhileAway): the window forgets it and
    // it disappears, unless it never appeared. Whether it waited for a frame.
    bool leaving(Node& node);
    // A node came back with settled state (Node::comeBack): told once the update is over.
    void cameBackSettled(Node& node) { cameBack_.push_back(&node); }
    void countBodyEvaluation() { ++bodyEvaluations_; }

private:
    void schedule();
    void rebuildDirty();
    void layoutAgain();
    void afterLayout();
    void frameTick();

    std::shared_ptr<const Environment> environment_;
    std::unique_ptr<Node> root_;
    std::vector<Node*> dirty_;
    std::vector<Node*> frameRequests_;
    std::vector<Node*> cameBack_;
    std::vector<Node*> appeared_;                      // none where one went before it appeared
    std::unordered_map<Node*, std::size_t> appearing_; // where each of appeared_ is
    std::vector<std::function<void()>> disappeared_;
    std::optional<ProposedSize> proposal_;
    Point origin_;
    bool scheduled_ = false;
    bool updating_ = false;
    std::uint64_t frameToken_ = 0;
    std::weak_ptr<int> displayLinkAlive_;
    std::uint64_t bodyEvaluations_ = 0;
    std::function<void()> onUpdate_;
    std::function<void(Node&)> onNodeRemoved_;
    ControlHost* controlHost_ = nullptr;
    const Use use_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace marlet::platform::ui
