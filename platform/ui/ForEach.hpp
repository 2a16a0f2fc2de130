#pragma once

#include "platform/ui/View.hpp"

#include <cstddef>
#include <vector>

namespace marlet::platform::ui {

// One view per item, identified by the item's id, so each keeps its state when items move, come or go.
// The views become children of the container they are placed in.
template <class Items, class IdOf, class Make> View ForEach(const Items& items, IdOf idOf, Make make) {
    std::vector<View> views;
    for (const auto& item : items) {
        views.push_back(View(make(item)).id(Id(idOf(item))));
    }
    return Group(std::move(views));
}

// One view per index 0..count-1, identified by the index.
template <class Make> View ForEach(std::size_t count, Make make) {
    std::vector<View> views;
    for (std::size_t i = 0; i < count; ++i) {
        views.push_back(View(make(i)).id(Id(i)));
    }
    return Group(std::move(views));
}

} // namespace marlet::platform::ui
