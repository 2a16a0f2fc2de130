#pragma once

#include "platform/ui/Geometry.hpp"
#include "platform/ui/MouseEvent.hpp"

#include <optional>
#include <vector>

namespace marlet::platform::ui {

class HostingWindow;
class Node;

// The mouse side of a hosting window. A press goes to the control under the pointer, or to the
// nearest view around the content under it that acts (a button, a tap handler, a focusable view);
// the click that makes the window key reaches it only when it accepts the first mouse. Drags and the
// release go to what took the press; pressing on the background of a window movable by it drags the
// window. Moving the pointer updates the hover of views with hover handlers (their tracking areas are
// their frames) and the cursor; the scroll wheel scrolls the scroll view under the pointer.
class PointerTracker {
public:
    explicit PointerTracker(HostingWindow& host) : host_(host) {}

    void mouseDown(const MouseEvent& event);
    void mouseDragged(const MouseEvent& event);
    void mouseUp(const MouseEvent& event);
    void mouseMoved(const MouseEvent& event);
    void scroll(const MouseEvent& event);
    // The pointer left the window.
    void left();
    // The frames of the views that track the pointer.
    std::vector<Rect> trackingAreas() const;
    void forget(Node& node);

private:
    Node* actingNode(Node* hit) const;
    void setHovered(std::vector<Node*> inside);

    HostingWindow& host_;
    Node* pressed_ = nullptr;
    bool swallowed_ = false;
    std::optional<Point> dragStart_; // screen point where a window drag began
    std::optional<Point> dragOrigin_;
    std::vector<Node*> hovered_;
};

} // namespace marlet::platform::ui
