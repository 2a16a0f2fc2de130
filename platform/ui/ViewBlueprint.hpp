#pragma once

#include "platform/ui/Attributes.hpp"
#include "platform/ui/ProposedSize.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace marlet::platform::ui {

class Canvas;
class DumpLine;
class Node;
class View;
struct Transaction;

class ViewBlueprint;
using BlueprintPtr = std::shared_ptr<const ViewBlueprint>;
using BlueprintList = std::vector<BlueprintPtr>;

// The state a kind of view keeps in its place in the tree (a scroll offset, a hosted control, a
// measured text), made when the place is made.
class NodeData {
public:
    virtual ~NodeData() = default;
    // The node's own content or environment changed: drop what was measured for the old one.
    virtual void contentChanged() {}
    // Whether it holds only what the node's description and layout give it (a measured text, a
    // loaded picture), which a view kept away keeps; what the person or the window made of the view
    // (a scroll offset, a hosted control, a popover shown) goes as the view leaves, and a view that
    // comes back makes it afresh.
    virtual bool keptWhileAway() const { return true; }
};

// The description of one view: what a `View` value holds. Descriptions are immutable once made and
// shared; modifiers copy them. Each kind says how its node builds children, lays out, draws, takes
// input and appears in the tree dump; a node (Node) is the retained place of a description in a tree.
class ViewBlueprint {
public:
    // Out of line, as the attributes' own: each kind's clone copies a description.
    ViewBlueprint();
    ViewBlueprint(const ViewBlueprint&);
    ViewBlueprint& operator=(const ViewBlueprint&) = delete;
    virtual ~ViewBlueprint();

    Attributes attributes;

    // The kind's name in the tree dump.
    virtual std::string_view kind() const = 0;
    virtual std::string_view kindOf(const Node&) const { return kind(); }
    // An identifier the view carries itself (a hosted control's), when no modifier gave one.
    virtual std::string ownIdentifier(const Node&) const { return {}; }
    // Descriptions of one identity type keep a node (and its state) when the tree is rebuilt.
    virtual std::type_index identity() const { return typeid(*this); }
    virtual std::shared_ptr<ViewBlueprint> clone() const = 0;
    // A list view (a group, ForEach, an empty view) puts its items among a container's children.
    virtual void flattenInto(BlueprintList& out, const BlueprintPtr& self) const { out.push_back(self); }

    // The node's children in drawing order, back to front. Observable values read here make the node
    // depend on them.
    virtual BlueprintList children(Node& node, const Transaction& transaction) const;
    // Whether the parameters (not the children, not the attributes) equal those of `previous`, of the
    // same identity type: then the node's measurements stay valid.
    virtual bool sameContent(const ViewBlueprint& previous) const;
    // A view whose body is its only child: rebuilt only when its value or environment changes, or it
    // is told that something it read changed.
    virtual bool isComponent() const { return false; }
    virtual std::unique_ptr<NodeData> makeData() const { return nullptr; }

    // Layout: the size chosen for a proposal, and placing the children once the node has its frame.
    // By default a view lays its children over each other, sized as its first child.
    virtual Size sizeThatFits(Node& node, ProposedSize proposal) const;
    virtual void placeChildren(Node& node) const;
    // Distance from the top of the node, sized for `proposal`, to its first or last text baseline, when
    // it holds text.
    virtual std::optional<double> baseline(Node& node, ProposedSize proposal, bool last) const;
    // The axis of a stack, which spacers inside it stretch along.
    virtual std::optional<Axis> stackAxis() const { return std::nullopt; }
    virtual bool isSpacer() const { return false; }
    // After the whole tree is laid out (a popover follows its view here).
    virtual void didLayout(Node&) const {}

    // Drawing: the node's own content, under its children.
    virtual void draw(Node& node, Canvas& canvas) const;
    // Drawn over its children (scroll indicators).
    virtual void drawOver(Node& node, Canvas& canvas) const;
    virtual bool clipsContent() const { return false; }
    // Whether a child takes part in drawing, hit testing and the dump (a first-that-fits container
    // shows one of its candidates).
    virtual bool showsChild(const Node&, std::size_t) const { return true; }
    // Content that takes the pointer (text, shapes, images, controls); containers take it only
    // through their children or a content shape.
    virtual bool isHittable(const Node&) const { return false; }
    // What a click on the view does (a button's action); none for views that do not act.
    virtual std::function<void()> action(const Node&) const { return nullptr; }
    // What a click at `point` (window coordinates) does, for views whose parts act apart (a text's
    // links); the view's action by default.
    virtual std::function<void()> actionAt(const Node& node, Point) const { return action(node); }
    // For a text the person can select: the offset into `textContent` under `point` (window
    // coordinates); none for other views.
    virtual std::optional<std::size_t> selectableOffsetAt(const Node&, Point) const { return std::nullopt; }
    // Whether the view is rebuilt when the pointer presses or releases it (a button's pressed look).
    virtual bool showsPressed() const { return false; }
    virtual void describe(const Node& node, DumpLine& line) const;
    // The text it shows (a text's string, a control's title or value), for finding views in tests.
    virtual std::string textContent(const Node&) const { return {}; }

    // The children of a body: one view, or several in a vertical stack.
    static BlueprintList single(const View& body);
    // The descriptions of a container's views.
    static BlueprintList blueprintsOf(const std::vector<View>& views);
};

// The clone of a description kind.
template <class T> class BlueprintOf : public ViewBlueprint {
public:
    std::shared_ptr<ViewBlueprint> clone() const override {
        return std::make_shared<T>(static_cast<const T&>(*this));
    }
};

} // namespace marlet::platform::ui
