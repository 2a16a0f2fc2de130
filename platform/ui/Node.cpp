/*
 * Keeps a tree of long-lived nodes in step with short-lived descriptions, and measures and places
 * them. A new description enters through update, which compares it with the old one and, where
 * needed, calls rebuild; rebuild evaluates the children and reconcile matches them to existing
 * nodes, updating each in turn. The answers travel back up as whether the layout changed, and
 * clear the remembered sizes on the way. A change in an observed value only marks the node dirty
 * with a pending transaction and tells the graph. Children with an id may be set aside when they
 * leave and taken up again later.
 */
#include "platform/ui/Node.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/ui/StoppableLayout.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "platform/ui/render/KeptLayer.hpp"

#include <algorithm>

namespace marlet::platform::ui {
namespace {

constexpr std::size_t remembered = 8; // measurements kept per node

// Covers the attributes that affect layout but lie outside what sameContent compares.
bool sameGeometry(const Attributes& a, const Attributes& b) {
    return a.offset == b.offset && a.layoutPriority == b.layoutPriority && a.layoutValues == b.layoutValues;
}

} // namespace

// The blueprint is declared before the environment and data, so it is set when they are made from
// it. Children are not built here: reconcile calls rebuild right after making a node.
Node::Node(ViewGraph& graph, Node* parent, BlueprintPtr blueprint,
           std::shared_ptr<const Environment> parentEnvironment)
    : graph_(graph), parent_(parent), depth_(parent ? parent->depth_ + 1 : 0),
      blueprint_(std::move(blueprint)), environment_(environmentFor(blueprint_, parentEnvironment)),
      data_(blueprint_->makeData()) {
    graph_.created(*this);
}

Node::~Node() {
    // A node kept away has already told the graph in leave.
    if (!away_) {
        graph_.leaving(*this);
    }
    DependencyRecording::release(*this, reads_);
    keptAway_.clear();
    // Children go first, so disappearing runs from the leaves up.
    children_.clear();
}

// Without changes the parent's pointer is shared, which lets update detect an unchanged
// environment without comparing values. Otherwise the changes apply in order to a copy, leaving
// the parent's untouched.
std::shared_ptr<const Environment>
Node::environmentFor(const BlueprintPtr& blueprint, const std::shared_ptr<const Environment>& parent) const {
    if (blueprint->attributes.environment.empty()) {
        return parent;
    }
    auto edited = std::make_shared<Environment>(*parent);
    for (const auto& change : blueprint->attributes.environment) {
        change(*edited);
    }
    return edited;
}

bool Node::update(BlueprintPtr blueprint, std::shared_ptr<const Environment> parentEnvironment,
                  const Transaction& transaction) {
    auto environment = environmentFor(blueprint, parentEnvironment);
    bool environmentChanged = environment != environment_ && !(*environment == *environment_);
    if (!environmentChanged) {
        environment = environment_; // the same pointer lets the children compare cheaply
    }
    bool same = blueprint == blueprint_;
    // These comparisons need the old blueprint, so they come before it is replaced below.
    bool content = same || blueprint->sameContent(*blueprint_);
    bool geometry = same || sameGeometry(blueprint->attributes, blueprint_->attributes);
    blueprint_ = std::move(blueprint);
    environment_ = std::move(environment);
    bool changed = !content || !geometry || environmentChanged;
    if (!content || environmentChanged) {
        if (data_) {
            data_->contentChanged();
        }
    }
    // A dirty node must be evaluated again, and a changed environment has to reach the children. A
    // component with equal content would give the same children; other kinds carry their children
    // in the new blueprint, so those are reconciled even when their own values are equal.
    bool keepChildren = !dirty_ && !environmentChanged && (same || (blueprint_->isComponent() && content));
    if (!keepChildren) {
        // A dirty node uses the transaction of the change that marked it. The call stands left of
        // the || so that it runs even when a change is already known.
        changed = rebuild(dirty_ ? pending_ : transaction) || changed;
    }
    if (changed) {
        sizes_.clear();
    }
    return changed;
}

bool Node::rebuild(const Transaction& given) {
    Transaction transaction = given; // `given` may be this node's pending transaction, cleared here
    dirty_ = false;
    if (std::exchange(startsAfresh_, false)) {
        slots_.clear();
    }
    // The state made now starts from what this evaluation gives it; kept, it may not be what this one
    // would have given.
    stateFromOneEvaluation_ = slots_.empty();
    pending_ = Transaction{};
    BlueprintList blueprints;
    {
        // The recording ends before reconcile, so what the children read while being built is not
        // counted as read by this node.
        DependencyRecording recording(*this, reads_);
        blueprints = blueprint_->children(*this, transaction);
    }
    bool changed = reconcile(std::move(blueprints), transaction);
    if (changed) {
        sizes_.clear();
    }
    return changed;
}

bool Node::reconcile(BlueprintList blueprints, const Transaction& transaction) {
    BlueprintList flat;
    for (const auto& blueprint : blueprints) {
        if (blueprint) {
            blueprint->flattenInto(flat, blueprint);
        }
    }
    std::vector<std::unique_ptr<Node>> old = std::move(children_);
    children_.clear();
    bool changed = old.size() != flat.size();
    // Children without an id are matched by their order among the children without one.
    std::vector<std::size_t> unnamed;
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (!old[i]->attributes().id) {
            unnamed.push_back(i);
        }
    }
    std::size_t nextUnnamed = 0;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const BlueprintPtr& blueprint = flat[i];
        std::unique_ptr<Node>* match = nullptr;
        if (blueprint->attributes.id) {
            for (auto& candidate : old) {
                // Nodes already reused are null here, so a repeated id goes on to the next old
                // node with that id, if there is one.
                if (candidate && candidate->attributes().id == blueprint->attributes.id) {
                    match = &candidate;
                    break;
                }
            }
        } else if (nextUnnamed < unnamed.size()) {
            // The position is used up even if the identity then differs, so later siblings still
            // meet their old counterparts.
            match = &old[unnamed[nextUnnamed++]];
        }
        if (match && *match && (*match)->blueprint_->identity() == blueprint->identity()) {
            std::unique_ptr<Node> node = std::move(*match);
            // A reused child at another index counts as a layout change, even if nothing in it
            // changed.
            changed = changed || (match - old.data()) != static_cast<std::ptrdiff_t>(i);
            changed = node->update(blueprint, environment_, transaction) || changed;
            children_.push_back(std::move(node));
        } else if (std::unique_ptr<Node> kept = takeKept(*blueprint)) {
            // Comes before update, which then sees the node as dirty if its state or data has to
            // be made again.
            kept->comeBack(transaction);
            kept->update(blueprint, environment_, transaction);
            children_.push_back(std::move(kept));
            changed = true;
        } else {
            auto node = std::make_unique<Node>(graph_, this, blueprint, environment_);
            node->rebuild(transaction);
            children_.push_back(std::move(node));
            changed = true;
        }
    }
    // What was not reused disappears, kept away or gone.
    for (std::unique_ptr<Node>& leaving : old) {
        if (leaving) {
            putAway(std::move(leaving));
        }
    }
    return changed;
}

void Node::putAway(std::unique_ptr<Node> child) {
    const std::size_t most = child->attributes().keptWhileAway;
    // Returning here destroys the child, as the pointer is owned by this call.
    if (most == 0 || !child->attributes().id) {
        return;
    }
    child->leave();
    keptAway_.push_back(std::move(child));
    // The limit of the child just added is applied to the whole list, oldest out first: with a
    // limit of 2 and three kept, the first goes.
    if (keptAway_.size() > most) {
        keptAway_.erase(keptAway_.begin(), keptAway_.end() - static_cast<std::ptrdiff_t>(most));
    }
}

std::unique_ptr<Node> Node::takeKept(const ViewBlueprint& blueprint) {
    if (!blueprint.attributes.id) {
        return nullptr;
    }
    for (auto it = keptAway_.rbegin(); it != keptAway_.rend(); ++it) {
        const Node& kept = **it;
        if (kept.attributes().id == blueprint.attributes.id &&
            kept.blueprint_->identity() == blueprint.identity()) {
            std::unique_ptr<Node> node = std::move(*it);
            // Turns the reverse iterator into a forward one for the same element, whose pointer
            // has already been moved out.
            keptAway_.erase(std::next(it).base());
            return node;
        }
    }
    return nullptr;
}

void Node::leave() {
    // A node that waited for its next frame is built again when it is back.
    dirty_ = graph_.leaving(*this) || dirty_;
    // While set, observedChange records changes without telling the graph.
    away_ = true;
    keptLayer.reset(); // what it drew waits in the layer cache
    if (data_ && !data_->keptWhileAway()) {
        data_.reset();
        remakesData_ = true;
    }
    for (const auto& child : children_) {
        child->leave();
    }
}

void Node::comeBack(const Transaction& transaction) {
    away_ = false;
    graph_.created(*this);
    isPressed = false;
    isHovered = false;
    textSelection.reset();
    lastPreferenceValues.clear();
    lastWatchedFrames.clear();
    // Its own state is what a new node's would be while all of it is settled and its body ran once
    // since it was made; else it starts afresh and its body is evaluated again.
    const double now = Clock::active().uptime();
    // A slot without a settled function counts as not settled.
    bool anew = !stateFromOneEvaluation_ || !std::ranges::all_of(slots_, [now](const Slot& slot) {
        return slot.settled && slot.settled(slot.value.get(), now);
    });
    if (anew) {
        slots_.clear();
    } else if (!slots_.empty()) {
        // The settled state is kept only provisionally: a rebuild before cameBack is called clears
        // it.
        startsAfresh_ = true;
        graph_.cameBackSettled(*this);
    }
    if (remakesData_) {
        remakesData_ = false;
        data_ = blueprint_->makeData();
        // Sizes measured with the old data, here and in the nodes around, may no longer hold.
        invalidateLayout();
        anew = true;
    }
    // A node that was dirty already keeps the transaction it was waiting with.
    if (anew && !dirty_) {
        dirty_ = true;
        pending_ = transaction;
    }
    if (dirty_) {
        graph_.markDirty(*this);
    }
    for (const auto& child : children_) {
        child->comeBack(transaction);
    }
}

void Node::dropKeptAway() {
    keptAway_.clear();
    for (const auto& child : children_) {
        child->dropKeptAway();
    }
}

void Node::observedChange(const Transaction& transaction) {
    // A later plain change does not displace an earlier animated one: only a transaction with an
    // animation, or one disabling them, replaces what is pending.
    if (transaction.animation || transaction.disablesAnimations || !dirty_) {
        pending_ = transaction;
    }
    if (!dirty_) {
        dirty_ = true;
        if (!away_) {
            graph_.markDirty(*this); // else once it is back
        }
    }
}

void Node::requestFrame() {
    graph_.requestFrame(*this);
}

Size Node::sizeThatFits(ProposedSize proposal) {
    for (const auto& [asked, size] : sizes_) {
        if (asked == proposal) {
            return size;
        }
    }
    StoppableLayout::check(graph_);
    Size size = blueprint_->sizeThatFits(*this, proposal);
    // The oldest measurement goes, even if it was asked for again recently.
    if (sizes_.size() >= remembered) {
        sizes_.erase(sizes_.begin());
    }
    sizes_.emplace_back(proposal, size);
    return size;
}

void Node::place(Rect frame, ProposedSize proposal) {
    StoppableLayout::check(graph_);
    const Point& shift = blueprint_->attributes.offset;
    // The offset moves the node and, since children are placed from its frame, everything below
    // it. Frame and proposal are set first because placeChildren reads both.
    frame_ = Rect{{frame.origin.x + shift.x, frame.origin.y + shift.y}, frame.size};
    proposal_ = proposal;
    blueprint_->placeChildren(*this);
}

std::optional<double> Node::baseline(ProposedSize proposal, bool last) {
    return blueprint_->baseline(*this, proposal, last);
}

// The sizes of the nodes around were computed from this one, so they are cleared up to the root;
// siblings and children keep theirs.
void Node::invalidateLayout() {
    for (Node* node = this; node; node = node->parent_) {
        node->sizes_.clear();
    }
}

// Collects named spaces from this node outwards, so the nearest comes first.
GeometryProxy Node::geometry() const {
    std::vector<std::pair<std::string, Point>> spaces;
    for (const Node* node = this; node; node = node->parent_) {
        if (!node->attributes().coordinateSpace.empty()) {
            spaces.emplace_back(node->attributes().coordinateSpace, node->frame_.origin);
        }
    }
    return GeometryProxy(frame_, std::move(spaces));
}

} // namespace marlet::platform::ui
