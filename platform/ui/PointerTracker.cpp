/*
 * Turns one window's mouse events into presses, window drags, text selection, hover and cursor
 * changes. mouseDown decides what a click is for and records it in swallowed_, dragStart_,
 * pressed_ and selecting_; mouseDragged and mouseUp follow that record instead of hit testing
 * again, and mouseUp ends it. Hover is separate: mouseMoved and left hand setHovered a new set,
 * which it compares with the last one. The tracker holds plain Node pointers between events, so
 * forget has to be called for a node before it is destroyed.
 */
#include "platform/ui/PointerTracker.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/ScrollState.hpp"
#include "platform/ui/ScrollView.hpp"

#include <algorithm>

namespace marlet::platform::ui {
namespace {

// Whether the point of the window falls on the node where it is drawn, through every clip, scale
// and turn around it.
bool isOver(const Node& node, Point p) {
    // An empty result counts as outside, so a point with no counterpart in the node's space is not
    // over it.
    const std::optional<Point> inside = ViewGraph::pointIn(node, p);
    return inside && node.frame().contains(*inside);
}

// The event as the node takes it: its location where the node lays itself out (unmoved where no
// point of the node's space lies under it).
MouseEvent eventFor(const Node& node, MouseEvent event) {
    event.location = ViewGraph::pointIn(node, event.location).value_or(event.location);
    return event;
}

// mouseDragged calls this on each event, so an unchanged state returns early. The flag is kept for
// any node, but a change is reported only where the blueprint draws it.
void setPressed(Node& node, bool pressed) {
    if (node.isPressed == pressed) {
        return;
    }
    node.isPressed = pressed;
    if (node.blueprint().showsPressed()) {
        node.observedChange(Transaction{});
    }
}

} // namespace

// Climbs from the hit node itself towards the root and returns the first node that acts. Null
// means background, or a null hit. A disabled view with onTap still takes the press here, so it
// does not fall through to a view around it; mouseUp then leaves onTap alone.
Node* PointerTracker::actingNode(Node* hit) const {
    for (Node* node = hit; node; node = node->parent()) {
        if (hostedControl(*node) || node->blueprint().action(*node) || node->blueprint().showsPressed() ||
            node->attributes().onTap || node->attributes().focusable) {
            return node;
        }
    }
    return nullptr;
}

void PointerTracker::mouseDown(const MouseEvent& event) {
    Window& window = host_.window();
    // Read before the window is made key below, because the first-mouse test needs the state from
    // before this click.
    bool wasKey = window.isKey();
    if (!wasKey && window.canBecomeKey()) {
        if (!window.isNonactivatingPanel()) {
            Desktop::current().application().activate();
        }
        window.makeKeyAndOrderFront();
    }
    Node* hit = host_.graph().hitTest(event.location);
    Node* target = actingNode(hit);
    Control* control = target ? hostedControl(*target) : nullptr;
    bool firstMouse = control ? control->acceptsFirstMouse() : host_.style().acceptsFirstMouse;
    // A window that cannot become key never swallows a click, since it would then swallow all of
    // them.
    if (!wasKey && window.canBecomeKey() && !firstMouse) {
        swallowed_ = true; // the click only brought the window forward
        return;
    }
    // Called for its effect as well as its answer: when it returns false it has dropped the old
    // selection. It gets the hit and not the target, so selectable text inside a tappable view
    // takes the press.
    if (beginSelection(hit, event)) {
        return;
    }
    // A control that allows window moves sets both dragStart_ and pressed_: it still gets mouse
    // down and up, but the drags between them move the window.
    if ((!target || (control && control->mouseDownCanMoveWindow())) &&
        host_.style().movableByWindowBackground) {
        // Kept in screen points because the window moves under the pointer, which would shift any
        // point measured in the window.
        dragStart_ = host_.screenPoint(event.location);
        dragOrigin_ = window.frame().origin;
    }
    pressed_ = target;
    if (!target) {
        return;
    }
    if (control) {
        control->mouseDown(eventFor(*target, event));
        return;
    }
    if (target->attributes().focusable) {
        host_.focus().makeFirstResponder(target);
    }
    setPressed(*target, true);
}

void PointerTracker::mouseDragged(const MouseEvent& event) {
    if (swallowed_) {
        return;
    }
    if (dragStart_) {
        // Measured from the start of the drag, not the last event, so errors do not add up. With
        // origin (100, 200), start (50, 60) and pointer now at (70, 90), the new origin is (120,
        // 170).
        Point now = host_.screenPoint(event.location);
        Rect frame = host_.window().frame();
        // Screen frames grow upwards; event coordinates downwards.
        host_.window().setFrame(
            {{dragOrigin_->x + now.x - dragStart_->x, dragOrigin_->y - (now.y - dragStart_->y)}, frame.size});
        return;
    }
    if (!pressed_) {
        return;
    }
    // The anchor stays and the other end follows the pointer: a press at 5 dragged to 2 gives
    // anchor 5 and end 2. Where the text has no offset to offer, the selection stays as it was.
    if (selecting_) {
        if (auto offset =
                pressed_->blueprint().selectableOffsetAt(*pressed_, eventFor(*pressed_, event).location)) {
            select(pressed_,
                   TextSelection{pressed_->textSelection.value_or(TextSelection{}).anchor, *offset});
        }
        return;
    }
    if (Control* control = hostedControl(*pressed_)) {
        control->mouseDragged(eventFor(*pressed_, event));
    } else {
        // Dragging off the node shows it released, and dragging back shows it pressed again.
        setPressed(*pressed_, isOver(*pressed_, event.location));
    }
}

void PointerTracker::mouseUp(const MouseEvent& event) {
    dragStart_.reset();
    dragOrigin_.reset();
    if (std::exchange(swallowed_, false)) {
        return;
    }
    // Cleared before any handler runs, so a handler that comes back to this tracker finds no press
    // under way.
    Node* target = std::exchange(pressed_, nullptr);
    if (!target) {
        return;
    }
    if (std::exchange(selecting_, false)) {
        // A click that selected nothing still follows a link under it.
        if (target->textSelection && !target->textSelection->empty()) {
            return;
        }
        if (auto action = target->blueprint().actionAt(*target, eventFor(*target, event).location)) {
            action();
        }
        return;
    }
    if (Control* control = hostedControl(*target)) {
        control->mouseUp(eventFor(*target, event));
        return;
    }
    // Comes before the test below, so a release outside the node also ends its pressed look.
    setPressed(*target, false);
    if (!isOver(*target, event.location)) {
        return;
    }
    // An action at the release point wins over onTap, which needs an enabled environment. The
    // handler is held in a local, so it survives if running it destroys the node.
    auto action = target->blueprint().actionAt(*target, eventFor(*target, event).location);
    if (!action && target->environment().isEnabled) {
        action = target->attributes().onTap;
    }
    if (action) {
        action();
    }
}

void PointerTracker::mouseMoved(const MouseEvent& event) {
    Node* root = host_.graph().root();
    setHovered(
        findAll(*root, [&](const Node& n) { return n.attributes().onHover && isOver(n, event.location); }));
    // The innermost node with an opinion wins. A hosted control ends the search with its own
    // cursor, whatever the views around it ask for.
    Cursor cursor = Cursor::arrow;
    for (Node* node = host_.graph().hitTest(event.location); node; node = node->parent()) {
        if (Control* control = hostedControl(*node)) {
            cursor = control->cursor();
            break;
        }
        if (node->attributes().cursor) {
            cursor = *node->attributes().cursor;
            break;
        }
    }
    Hosting::current().setCursor(cursor);
}

void PointerTracker::left() {
    setHovered({});
    Hosting::current().setCursor(Cursor::arrow);
}

// Nodes in both sets hear nothing: going from A, B to B, C calls A with false, then C with true.
// hovered_ and isHovered are updated before the matching handler runs.
void PointerTracker::setHovered(std::vector<Node*> inside) {
    std::vector<Node*> before = std::exchange(hovered_, inside);
    for (Node* node : before) {
        if (std::find(inside.begin(), inside.end(), node) == inside.end()) {
            node->isHovered = false;
            auto onHover = node->attributes().onHover;
            onHover(false);
        }
    }
    for (Node* node : inside) {
        if (std::find(before.begin(), before.end(), node) == before.end()) {
            node->isHovered = true;
            auto onHover = node->attributes().onHover;
            onHover(true);
        }
    }
}

// The wheel scrolls the innermost scroll view whose frame holds the pointer, content or not.
void PointerTracker::scroll(const MouseEvent& event) {
    auto under = findAll(*host_.graph().root(),
                         [&](const Node& n) { return n.dataIf<ScrollState>() && isOver(n, event.location); });
    if (!under.empty()) {
        scrollAsPerson(*under.back(), event.scrollDelta);
    }
}

std::vector<Rect> PointerTracker::trackingAreas() const {
    std::vector<Rect> areas;
    for (Node* node : findAll(*host_.graph().root(),
                              [](const Node& n) { return static_cast<bool>(n.attributes().onHover); })) {
        areas.push_back(node->frame());
    }
    return areas;
}

// A single click at offset 7 gives the empty selection 7 to 7, which serves as the anchor for a
// drag. Returning true means pressed_ is now the text and the rest of mouseDown must not run.
bool PointerTracker::beginSelection(Node* hit, const MouseEvent& event) {
    const auto offset =
        hit ? hit->blueprint().selectableOffsetAt(*hit, eventFor(*hit, event).location) : std::nullopt;
    if (!offset) {
        select(nullptr, std::nullopt);
        return false;
    }
    TextSelection selection{*offset, *offset};
    if (event.clickCount == 2) {
        selection = TextSelection::wordAround(hit->blueprint().textContent(*hit), *offset);
    } else if (event.clickCount >= 3) {
        selection = {0, hit->blueprint().textContent(*hit).size()};
    }
    select(hit, selection);
    pressed_ = hit;
    selecting_ = true;
    return true;
}

void PointerTracker::select(Node* node, std::optional<TextSelection> selection) {
    // The window draws on request, so the next drawing shows the new selection.
    if (selected_ && selected_ != node) {
        selected_->textSelection.reset();
    }
    selected_ = node;
    if (node) {
        node->textSelection = selection;
    }
}

std::string PointerTracker::selectedText() const {
    if (!selected_ || !selected_->textSelection) {
        return {};
    }
    return selected_->textSelection->of(selected_->blueprint().textContent(*selected_));
}

bool PointerTracker::copySelection() const {
    const std::string text = selectedText();
    // Leaves before clearContents, so copying with nothing selected keeps what the pasteboard
    // held.
    if (text.empty()) {
        return false;
    }
    Pasteboard& pasteboard = Desktop::current().pasteboard();
    pasteboard.clearContents();
    pasteboard.setString(text);
    return true;
}

// Only drops pointers and calls no hover handler. selecting_ must go with pressed_: mouseDown does
// not reset it, so the next ordinary press would be handled as a text selection.
void PointerTracker::forget(Node& node) {
    if (selected_ == &node) {
        selected_ = nullptr;
    }
    if (pressed_ == &node) {
        pressed_ = nullptr;
        selecting_ = false;
    }
    std::erase(hovered_, &node);
}

} // namespace marlet::platform::ui
