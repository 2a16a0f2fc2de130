#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform::ui {

class Node;

// One element an assistive technology reads: the view it stands for and what it reads.
struct AccessibilityElement {
    const Node* node = nullptr;
    std::string identifier;
    std::string reading;
};

// Finding views in a laid-out tree, as tests do: by accessibility identifier, by the text they show,
// or by any rule; in drawing order, parents before children.
Node* findByIdentifier(Node& root, std::string_view identifier);
// The same among the views that are drawn: none inside a view that keeps its place hidden.
Node* findShownByIdentifier(Node& root, std::string_view identifier);
// The accessibility identifier a modifier gave the view, else the one it carries itself.
std::string identifierOf(const Node& node);
Node* findByText(Node& root, std::string_view text);
std::vector<Node*> findAll(Node& root, const std::function<bool(const Node&)>& matches);
// The elements of a tree as an assistive technology reads them, in drawing order: views hidden from
// it or from sight read nothing; a view with a label or a text of its own is an element (holding
// what it contains only as a container); one that combines its children reads its label and their
// readings joined by ", ", one that ignores them its label alone.
std::vector<AccessibilityElement> accessibilityElements(const Node& root);

} // namespace marlet::platform::ui
