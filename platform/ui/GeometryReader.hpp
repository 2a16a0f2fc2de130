#pragma once

#include "platform/ui/GeometryProxy.hpp"
#include "platform/ui/View.hpp"

#include <functional>

namespace marlet::platform::ui {

// A view that takes all the space offered (10 by 10 points when none is) and builds its content from
// where it was placed; the content is offered that size, top-leading. Rebuilt when its frame changes.
View GeometryReader(std::function<View(const GeometryProxy&)> content);

} // namespace marlet::platform::ui
