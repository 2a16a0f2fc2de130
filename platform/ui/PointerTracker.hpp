#pragma once

#include "platform/ui/Geometry.hpp"
#include "platform/ui/MouseEvent.hpp"
#include "platform/ui/TextSelection.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet::platform::ui {

class HostingWindow;
class Node;

// The mouse side of a hosting window. A press goes to the control under the pointer, or to the
// nearest view around the content under it that acts (a button, a tap handler, a focusable view);
// the click that makes the window key reaches it only when it accepts the first mouse. Drags and the
// release go to what took the press; pressing on the background of a window movable by it drags the
// window. Moving the pointer updates the hover of views with hover handlers (their tracking areas are
// their frames) and the cursor; the scroll wheel scrolls the scroll view under the pointer. A press on
// a selectable text selects in it: a drag to where the pointer goes, a double click the word, a
// triple click the whole text; a press elsewhere lets the selection go. One text at a time holds it.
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
    // The selected text of the window's selectable texts, empty when there is none.
    std::string selectedText() const;
    // Puts the selected text on the pasteboard; false when nothing is selected.
    bool copySelection() const;

private:
    Node* actingNode(Node* hit) const;
    void setHovered(std::vector<Node*> inside);
    bool beginSelection(Node* hit, const MouseEvent& event);
    void select(Node* node, std::optional<TextSelection> selection);

    HostingWindow& host_;
    Node* pressed_ = nullptr;
    bool swallowed_ = false;
    std::optional<Point> dragStart_; // screen point where a window drag began
    std::optional<Point> dragOrigin_;
    std::vector<Node*> hovered_;
    Node* selected_ = nullptr; // the text holding the selection
    bool selecting_ = false;   // the press is a selecting one
};

} // namespace marlet::platform::ui
