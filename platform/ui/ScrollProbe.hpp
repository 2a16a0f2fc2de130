#pragma once

#include "platform/ui/Geometry.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace marlet::platform::ui {

class Node;

// Where a scroll view shows its content: the visible part and the content's bounds, in the content's
// own coordinates, and whether y grows downwards there (it always does in this view layer).
struct ScrollVisibility {
    Rect visible;
    Rect bounds;
    bool flipped = true;
};

// Placed inside a scroll view's content (`ScrollProbeView`), it answers what the innermost scroll view
// round it shows, and is told each time a scroll the person made of that scroll view ends. The view
// layer's program scrolls (to an id, following the end) tell nothing.
class ScrollProbe {
public:
    ScrollProbe() = default;
    ScrollProbe(const ScrollProbe&) = delete;
    ScrollProbe& operator=(const ScrollProbe&) = delete;
    ~ScrollProbe();

    std::function<void(const ScrollVisibility&)> liveScrollEnded{};

    // None while the probe is in no tree or has no scroll view round it.
    std::optional<ScrollVisibility> visibility() const;
    bool isInTree() const { return node_ != nullptr; }

    // The view layer's side: where the probe's view sits, and the end of a person's scroll of `scroll`.
    void attach(Node* node) { node_ = node; }
    void detach(const Node* node);
    static void tellLiveScrollEnded(Node& scroll);

private:
    Node* node_ = nullptr;
};

// Takes the space offered and draws nothing; a background of scrolled content.
View ScrollProbeView(std::shared_ptr<ScrollProbe> probe);

} // namespace marlet::platform::ui
