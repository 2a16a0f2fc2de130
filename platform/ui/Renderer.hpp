#pragma once

namespace marlet::platform::ui {

class Canvas;
class Node;

// Draws a laid-out tree: each node's effects in the order they were written around its own content
// and its children; hidden nodes are skipped.
void drawTree(Node& root, Canvas& canvas);

} // namespace marlet::platform::ui
