#pragma once

#include "platform/ui/Color.hpp"

#include <functional>
#include <optional>

namespace marlet::platform::ui {

class Canvas;
class Node;

// Draws a laid-out tree: each node's effects in the order they were written around its own content
// and its children; hidden nodes are skipped.
void drawTree(Node& root, Canvas& canvas);
// The same over a background colour, when one is given.
void drawTree(Node& root, Canvas& canvas, std::optional<Rgba> background);
// The same, stopping before the next node it comes to, on `canvas` or inside a layer a node keeps, once
// `stops` answers true; a layer it stopped inside keeps nothing of it, nor gives it to the cache.
// Whether all was drawn.
bool drawTreeUnlessStopped(Node& root, Canvas& canvas, const std::function<bool()>& stops);

} // namespace marlet::platform::ui
