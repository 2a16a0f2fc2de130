#pragma once

#include "platform/ui/View.hpp"

#include <memory>
#include <optional>

namespace marlet::platform::ui {

class Node;

// Scrolls a scroll view from outside its body: to the view with an id inside its content, placed at
// an anchor of the visible area. Held by a model or a view's state and given to the scroll view.
class ScrollController {
public:
    void scrollTo(Id id, UnitPoint anchor = UnitPoint::top());
    // The request waiting for the next layout (the scroll view's side).
    std::optional<std::pair<Id, UnitPoint>> takeRequest() { return std::exchange(request_, std::nullopt); }

private:
    std::optional<std::pair<Id, UnitPoint>> request_;
};

// How much of a scroll view's breadth its bar keeps for itself while it shows: 5 points of bar, 2
// clear on each side of it.
inline constexpr double scrollIndicatorLane = 9;

struct ScrollOptions {
    Axis axis = Axis::vertical;
    bool showsIndicators = true;
    // While the content's end is in view it stays there as the content grows; a person's scroll that
    // ends away from the end stops that, one that comes back to it starts it again.
    bool followsEnd = false;
    std::shared_ptr<ScrollController> controller{};
};

// Content offered no length along the axis (its ideal length) and the scroll view's breadth across,
// less the bar's lane while the content is longer than the view and its bar shows, shown through the
// scroll view's frame at the scroll offset. The scroll view takes the space offered.
View ScrollView(View content);
View ScrollView(ScrollOptions options, View content);

// The innermost scroll view whose content holds `node`; none outside every scroll view.
Node* enclosingScrollView(const Node& node);
// What a turn of the wheel over the scroll view `scroll` does: a person's scroll by `delta` points
// towards its content's end (negative: towards its start) that ends where it moved to, shown by the
// next layout.
void scrollAsPerson(Node& scroll, double delta);

} // namespace marlet::platform::ui
