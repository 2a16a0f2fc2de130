#include "platform/ui/Inspection.hpp"

#include "platform/ui/Node.hpp"

namespace marlet::platform::ui {
namespace {

Node* first(Node& node, const std::function<bool(const Node&)>& matches) {
    if (matches(node)) {
        return &node;
    }
    for (const auto& child : node.children()) {
        if (Node* found = first(*child, matches)) {
            return found;
        }
    }
    return nullptr;
}

void all(Node& node, const std::function<bool(const Node&)>& matches, std::vector<Node*>& out) {
    if (matches(node)) {
        out.push_back(&node);
    }
    for (const auto& child : node.children()) {
        all(*child, matches, out);
    }
}

} // namespace

Node* findByIdentifier(Node& root, std::string_view identifier) {
    return first(root, [&](const Node& n) { return n.attributes().accessibility.identifier == identifier; });
}

Node* findByText(Node& root, std::string_view text) {
    return first(root, [&](const Node& n) { return n.spec().textContent(n) == text; });
}

std::vector<Node*> findAll(Node& root, const std::function<bool(const Node&)>& matches) {
    std::vector<Node*> out;
    all(root, matches, out);
    return out;
}

} // namespace marlet::platform::ui
