/*
 * Keeps a retained node tree in step with its root view, environment and observed values. Changes
 * collect in a dirty list and ask for one run-loop turn, where update() rebuilds the dirty nodes,
 * lays out for the remembered proposal and then runs the handlers gathered on the way. Nodes
 * report back as they are created, leave or want a frame; those lists hold raw pointers, so
 * leaving() has to be called before a node is freed. Hit testing walks the same tree, undoing each
 * node's visual effects.
 */
#include "platform/ui/ViewGraph.hpp"

#include "platform/runtime/Rebuild.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/runtime/Thread.hpp"
#include "platform/ui/DisplayLink.hpp"
#include "platform/ui/Preferences.hpp"
#include "platform/ui/StoppableLayout.hpp"

#include <algorithm>

namespace marlet::platform::ui {

ViewGraph::ViewGraph(View root, Environment environment, Use use)
    : environment_(std::make_shared<const Environment>(std::move(environment))), use_(use) {
    setRoot(std::move(root));
}

ViewGraph::~ViewGraph() {
    if (frameToken_ && displayLinkAlive_.lock()) {
        DisplayLink::current().remove(frameToken_);
    }
    // The root goes while the lists are still alive: members are destroyed in reverse order, so
    // the lists would otherwise go first, and departing nodes report to leaving(), which edits
    // them.
    root_.reset();
}

void ViewGraph::setRoot(View root) {
    const Rebuild rebuild;
    BlueprintPtr blueprint = root.isEmpty() ? View(Group({})).blueprint() : root.blueprint();
    if (root_ && root_->blueprint().identity() == blueprint->identity()) {
        if (root_->update(blueprint, environment_, Transaction::current())) {
            root_->invalidateLayout();
        }
    } else {
        root_.reset();
        root_ = std::make_unique<Node>(*this, nullptr, blueprint, environment_);
        root_->rebuild(Transaction::current());
    }
    schedule();
}

void ViewGraph::setEnvironment(Environment environment) {
    const Rebuild rebuild;
    environment_ = std::make_shared<const Environment>(std::move(environment));
    if (root_->update(root_->blueprintPointer(), environment_, Transaction::current())) {
        root_->invalidateLayout();
    }
    schedule();
}

Size ViewGraph::sizeThatFits(ProposedSize proposal) {
    const Rebuild rebuild;
    rebuildDirty();
    return root_->sizeThatFits(proposal);
}

Size ViewGraph::layout(ProposedSize proposal, Point origin) {
    proposal_ = proposal;
    origin_ = origin;
    update();
    return root_->frame().size;
}

bool ViewGraph::layoutUnlessStopped(ProposedSize proposal, const std::function<bool()>& stops) {
    proposal_ = proposal;
    origin_ = {};
    const Rebuild rebuild;
    rebuildDirty();
    // A stopped layout returns before the handlers run, leaving the last seen geometry and
    // preference values as they were.
    if (!StoppableLayout::run(*this, stops, [this] { layoutAgain(); })) {
        return false;
    }
    afterLayout();
    return true;
}

void ViewGraph::update() {
    assertMainThread();
    // A handler run by afterLayout() may call back into here; the outer update is still under way,
    // so the nested call does nothing.
    if (updating_) {
        return;
    }
    updating_ = true;
    // Cleared before the work, so a turn already queued finds nothing to do if this update came
    // earlier, through layout() for example.
    scheduled_ = false;
    {
        const Rebuild rebuild;
        rebuildDirty();
        if (proposal_) {
            layoutAgain();
            afterLayout();
        }
    }
    updating_ = false;
    if (!dirty_.empty()) {
        schedule(); // changed by the calls after layout: the next turn shows it
    }
    if (proposal_ && onUpdate_) {
        onUpdate_();
    }
}

void ViewGraph::rebuildDirty() {
    // Parents first: a parent's rebuild rebuilds or removes the dirty nodes below it.
    while (!dirty_.empty()) {
        auto shallowest = std::min_element(dirty_.begin(), dirty_.end(), [](const Node* a, const Node* b) {
            return a->depth() < b->depth();
        });
        Node* node = *shallowest;
        // Taken out before the rebuild, because nodes removed by it are erased from dirty_ in
        // leaving(), which would invalidate the iterator.
        dirty_.erase(shallowest);
        // A node can be listed twice or already rebuilt through its parent; the flag skips it
        // then.
        if (node->isDirty() && node->rebuild(node->pendingTransaction())) {
            node->invalidateLayout();
        }
    }
    for (Node* node : std::exchange(cameBack_, {})) {
        node->cameBack();
    }
}

void ViewGraph::layoutAgain() {
    Size size = root_->sizeThatFits(*proposal_);
    root_->place({origin_, size}, *proposal_);
}

// Handlers are collected during the walk and run only after it, since one may change the tree
// being walked. They capture copies of the frame, value and callback, not the node, which an
// earlier handler may have removed.
void ViewGraph::afterLayout() {
    std::vector<std::function<void()>> calls;
    forEach([&](Node& node) {
        node.blueprint().didLayout(node);
        const Attributes& a = node.attributes();
        node.lastWatchedFrames.resize(a.geometryWatchers.size());
        for (std::size_t i = 0; i < a.geometryWatchers.size(); ++i) {
            Rect frame = node.geometry().frame(a.geometryWatchers[i].first);
            if (node.lastWatchedFrames[i] != frame) {
                node.lastWatchedFrames[i] = frame;
                calls.push_back([watch = a.geometryWatchers[i].second, frame] { watch(frame); });
            }
        }
        node.lastPreferenceValues.resize(a.preferenceReaders.size());
        for (std::size_t i = 0; i < a.preferenceReaders.size(); ++i) {
            const PreferenceReader& reader = a.preferenceReaders[i];
            std::shared_ptr<void> value = reducePreference(node, reader);
            auto& last = node.lastPreferenceValues[i];
            // With no earlier value the first pass counts as a change, so a reader hears its
            // starting value.
            if (!last || !reader.equal(last.get(), value.get())) {
                last = value;
                if (reader.onChange) {
                    calls.push_back([onChange = reader.onChange, value] { onChange(value.get()); });
                }
            }
        }
    });
    // appearing_ holds positions in appeared_, so the two are emptied together.
    appearing_.clear();
    for (Node* node : std::exchange(appeared_, {})) {
        if (!node) {
            continue;
        }
        for (const auto& action : node->attributes().onAppear) {
            calls.push_back(action);
        }
    }
    for (auto& action : std::exchange(disappeared_, {})) {
        calls.push_back(std::move(action));
    }
    if (use_ == Use::drawnAhead) {
        return;
    }
    for (const auto& call : calls) {
        call();
    }
}

void ViewGraph::forEach(const std::function<void(Node&)>& visit) const {
    std::function<void(Node&)> walk = [&](Node& node) {
        visit(node);
        for (const auto& child : node.children()) {
            walk(*child);
        }
    };
    if (root_) {
        walk(*root_);
    }
}

namespace {

// The point where the node lays itself out, as its effects take it from the outermost in, the
// order they draw in: a scale or rotation moves what the view shows, so a click is taken back
// through it; a clip on the way leaves out what it cuts away. None when the point is cut away or an
// effect flattens the view.
std::optional<Point> pointInside(const Node& node, Point point) {
    const std::vector<Effect>& effects = node.attributes().effects;
    // Undone from the last effect to the first. If a transform doubles x, a click at 80 becomes 40
    // for the effects further in.
    for (auto effect = effects.rbegin(); effect != effects.rend(); ++effect) {
        if (effect->kind == Effect::Kind::clip && !effect->shape->path(node.frame()).contains(point)) {
            return std::nullopt;
        }
        if (const std::optional<Transform> moved = effect->transform(node.frame())) {
            const std::optional<Transform> back = moved->inverted();
            if (!back) {
                return std::nullopt;
            }
            point = back->apply(point);
        }
    }
    if (node.blueprint().clipsContent() && !node.frame().contains(point)) {
        return std::nullopt;
    }
    return point;
}

Node* hit(Node& node, Point where) {
    const Attributes& a = node.attributes();
    if (a.hidden || !a.hitTesting) {
        return nullptr;
    }
    const std::optional<Point> inside = pointInside(node, where);
    if (!inside) {
        return nullptr;
    }
    const Point point = *inside;
    // Counts down from the last child, drawn front-most: three children are tried as 2, 1, 0, and
    // an empty list is skipped. A child may be hit outside this node's frame unless something
    // clips it.
    for (std::size_t i = node.children().size(); i-- > 0;) {
        if (!node.blueprint().showsChild(node, i)) {
            continue;
        }
        if (Node* found = hit(node.child(i), point)) {
            return found;
        }
    }
    // A content shape replaces the node's own test, so a point outside it misses even a hittable
    // view.
    if (a.contentShape) {
        return a.contentShape->path(node.frame()).contains(point) ? &node : nullptr;
    }
    return node.blueprint().isHittable(node) && node.frame().contains(point) ? &node : nullptr;
}

} // namespace

Node* ViewGraph::hitTest(Point point) const {
    return root_ ? hit(*root_, point) : nullptr;
}

std::optional<Point> ViewGraph::pointIn(const Node& node, Point point) {
    // A node's effects apply inside those of its parent, so the point must pass through the root
    // first and the node last.
    std::vector<const Node*> outerFirst;
    for (const Node* n = &node; n; n = n->parent()) {
        outerFirst.push_back(n);
    }
    std::optional<Point> inside = point;
    for (auto n = outerFirst.rbegin(); n != outerFirst.rend() && inside; ++n) {
        inside = (*n)->attributes().hidden ? std::nullopt : pointInside(**n, *inside);
    }
    return inside;
}

void ViewGraph::schedule() {
    if (scheduled_ || use_ == Use::drawnAhead) {
        return;
    }
    scheduled_ = true;
    // The turn may come after the graph is gone; the weak pointer tells that before `this` is
    // used.
    RunLoop::main().perform(
        [this, alive = std::weak_ptr<int>(alive_)] {
            if (alive.lock() && scheduled_) {
                update();
            }
        },
        RunLoopModes::common());
}

void ViewGraph::markDirty(Node& node) {
    dirty_.push_back(&node);
    if (!updating_) {
        schedule();
    }
}

void ViewGraph::setNeedsLayout() {
    if (!updating_) {
        schedule();
    }
}

void ViewGraph::requestFrame(Node& node) {
    if (std::find(frameRequests_.begin(), frameRequests_.end(), &node) == frameRequests_.end()) {
        frameRequests_.push_back(&node);
    }
    if (!frameToken_) {
        // One callback serves every waiting node; the link's lifetime is kept so that the
        // destructor does not call a link that has gone.
        displayLinkAlive_ = DisplayLink::current().lifetime();
        frameToken_ = DisplayLink::current().add([this](double) { frameTick(); });
    }
}

// Nodes ask again for the next frame while they animate; a frame nobody asked for ends the ticking.
void ViewGraph::frameTick() {
    // The list is taken first so that nodes asking again land in the next frame's list. A node
    // asking once is served on one tick, and the next, empty tick removes the callback.
    auto requests = std::exchange(frameRequests_, {});
    if (requests.empty()) {
        DisplayLink::current().remove(std::exchange(frameToken_, 0));
        return;
    }
    for (Node* node : requests) {
        node->observedChange(Transaction{});
    }
}

void ViewGraph::created(Node& node) {
    appearing_[&node] = appeared_.size();
    appeared_.push_back(&node);
}

bool ViewGraph::leaving(Node& node) {
    if (onNodeRemoved_) {
        onNodeRemoved_(node);
    }
    std::erase(dirty_, &node);
    std::erase(cameBack_, &node);
    const bool waitedForFrame = std::erase(frameRequests_, &node) > 0;
    if (auto wasNew = appearing_.find(&node); wasNew != appearing_.end()) {
        // The slot is blanked rather than erased to keep the positions of later nodes valid:
        // erasing entry 1 of 3 would move entry 2.
        appeared_[wasNew->second] = nullptr; // it never appeared
        appearing_.erase(wasNew);
        return waitedForFrame;
    }
    for (const auto& action : node.attributes().onDisappear) {
        disappeared_.push_back(action);
    }
    return waitedForFrame;
}

void ViewGraph::dropKeptAway() {
    if (root_) {
        root_->dropKeptAway();
    }
}

} // namespace marlet::platform::ui
