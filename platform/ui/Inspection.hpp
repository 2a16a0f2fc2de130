#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform::ui {

class Node;

// Finding views in a laid-out tree, as tests do: by accessibility identifier, by the text they show,
// or by any rule; in drawing order, parents before children.
Node* findByIdentifier(Node& root, std::string_view identifier);
// The accessibility identifier a modifier gave the view, else the one it carries itself.
std::string identifierOf(const Node& node);
Node* findByText(Node& root, std::string_view text);
std::vector<Node*> findAll(Node& root, const std::function<bool(const Node&)>& matches);

} // namespace marlet::platform::ui
