#pragma once

#include "platform/ui/Environment.hpp"
#include "platform/ui/Observation.hpp"
#include "platform/ui/TextSelection.hpp"
#include "platform/ui/Transaction.hpp"
#include "platform/ui/ViewBlueprint.hpp"

#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

namespace marlet::platform::ui {

class KeptLayer;
class ViewGraph;

// The retained place of a view in a tree: its current description, environment and children, its
// own state and the observable values its description read, and its frame once laid out (window
// coordinates, offset included). Nodes keep their identity across rebuilds while their description
// keeps its identity type and id (or position among siblings without an id).
class Node final : public Observer {
public:
    // A slot of view-local state (Context::state and Context::animated).
    struct Slot {
        std::type_index type = typeid(void);
        std::shared_ptr<void> value;
        // Whether it holds, at `now`, what a new slot would start with: never set, no animation under
        // way.
        bool (*settled)(const void* value, double now) = nullptr;
    };

    Node(ViewGraph& graph, Node* parent, BlueprintPtr blueprint,
         std::shared_ptr<const Environment> parentEnvironment);
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    ViewGraph& graph() const { return graph_; }
    Node* parent() const { return parent_; }
    std::size_t depth() const { return depth_; }
    const ViewBlueprint& blueprint() const { return *blueprint_; }
    const BlueprintPtr& blueprintPointer() const { return blueprint_; }
    const Attributes& attributes() const { return blueprint_->attributes; }
    const Environment& environment() const { return *environment_; }
    const std::shared_ptr<const Environment>& sharedEnvironment() const { return environment_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    Node& child(std::size_t index) const { return *children_[index]; }
    template <class T> T& data() const { return static_cast<T&>(*data_); }
    // The kind's state when it is of type T, else none.
    template <class T> T* dataIf() const { return dynamic_cast<T*>(data_.get()); }
    std::vector<Slot>& slots() { return slots_; }

    // Building. `update` gives the node a new description (from its parent's rebuild) and rebuilds
    // what that changes; `rebuild` builds the children anew. Both answer whether the layout changed.
    bool update(BlueprintPtr blueprint, std::shared_ptr<const Environment> parentEnvironment,
                const Transaction& transaction);
    bool rebuild(const Transaction& transaction);
    // Replaces the children by nodes for `blueprints`, reusing those of the same identity, and those
    // of children kept while away.
    bool reconcile(BlueprintList blueprints, const Transaction& transaction);
    // Whether the node is kept away from the tree (View::keptWhileAway), it or a node around it.
    bool isAway() const { return away_; }
    // Lets the children kept while away go, here and below.
    void dropKeptAway();
    // The update it came back in is over: its state is its own again.
    void cameBack() { startsAfresh_ = false; }
    bool isDirty() const { return dirty_; }
    const Transaction& pendingTransaction() const { return pending_; }
    void observedChange(const Transaction& transaction) override;
    // Marks the node for rebuilding on the next frame (animations and timelines).
    void requestFrame();

    // Layout.
    Size sizeThatFits(ProposedSize proposal);
    void place(Rect frame, ProposedSize proposal);
    Rect frame() const { return frame_; }
    ProposedSize proposal() const { return proposal_; }
    std::optional<double> baseline(ProposedSize proposal, bool last);
    // Drops the measurements of this node and of the nodes around it.
    void invalidateLayout();
    GeometryProxy geometry() const;

    // Input state kept for drawing and the tree dump.
    bool isPressed = false;
    bool isHovered = false;
    // The selected part of a selectable text.
    std::optional<TextSelection> textSelection;
    std::vector<std::shared_ptr<void>> lastPreferenceValues;
    std::vector<std::optional<Rect>> lastWatchedFrames;
    // What its shadow or blur last composited, kept for the next frame.
    std::unique_ptr<KeptLayer> keptLayer;

private:
    // Puts a child that left away, or lets it go when it is not to be kept.
    void putAway(std::unique_ptr<Node> child);
    // The kept child with the identity and id of `blueprint`, taken out of those kept; none if none.
    std::unique_ptr<Node> takeKept(const ViewBlueprint& blueprint);
    // The node and those below it leave the tree, to be kept: they disappear, and what the person or
    // the window made of them goes.
    void leave();
    // They come back as new nodes would, keeping what their descriptions and layout gave them.
    void comeBack(const Transaction& transaction);
    std::shared_ptr<const Environment> environmentFor(const BlueprintPtr& blueprint,
                                                      const std::shared_ptr<const Environment>& parent) const;

    ViewGraph& graph_;
    Node* parent_;
    std::size_t depth_;
    BlueprintPtr blueprint_;
    std::shared_ptr<const Environment> environment_;
    std::unique_ptr<NodeData> data_;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Node>> keptAway_; // the latest last
    bool away_ = false;
    bool remakesData_ = false; // its data went as it left
    // Back with settled state, which a body evaluated again before the update ends starts afresh.
    bool startsAfresh_ = false;
    // Its body ran once since its state was made.
    bool stateFromOneEvaluation_ = true;
    std::vector<Slot> slots_;
    std::vector<std::shared_ptr<Signal::Core>> reads_;
    bool dirty_ = false;
    Transaction pending_;
    Rect frame_;
    ProposedSize proposal_;
    std::vector<std::pair<ProposedSize, Size>> sizes_; // recent measurements, newest last
};

} // namespace marlet::platform::ui
