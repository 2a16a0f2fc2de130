#include "platform/ui/Inspection.hpp"

#include "platform/ui/Node.hpp"

namespace marlet::platform::ui {
namespace {

void all(Node& node, const std::function<bool(const Node&)>& matches, std::vector<Node*>& out,
         bool firstOnly) {
    if (matches(node)) {
        out.push_back(&node);
        if (firstOnly) {
            return;
        }
    }
    for (std::size_t i = 0; i < node.children().size() && !(firstOnly && !out.empty()); ++i) {
        if (node.blueprint().showsChild(node, i)) {
            all(node.child(i), matches, out, firstOnly);
        }
    }
}

Node* first(Node& node, const std::function<bool(const Node&)>& matches) {
    std::vector<Node*> found;
    all(node, matches, found, true);
    return found.empty() ? nullptr : found.front();
}

} // namespace

std::string identifierOf(const Node& node) {
    const std::string& given = node.attributes().accessibility.identifier;
    return given.empty() ? node.blueprint().ownIdentifier(node) : given;
}

Node* findByIdentifier(Node& root, std::string_view identifier) {
    return first(root, [&](const Node& n) { return identifierOf(n) == identifier; });
}

Node* findByText(Node& root, std::string_view text) {
    return first(root, [&](const Node& n) { return n.blueprint().textContent(n) == text; });
}

std::vector<Node*> findAll(Node& root, const std::function<bool(const Node&)>& matches) {
    std::vector<Node*> out;
    all(root, matches, out, false);
    return out;
}

} // namespace marlet::platform::ui
