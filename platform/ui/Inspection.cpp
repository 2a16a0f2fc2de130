/*
 * Searches a view tree and derives from it what an assistive technology reads. The walks down go
 * depth first, a node before its children, and enter only children the blueprint shows. The
 * finders share one walk and differ in the rule they hand it. The accessibility side emits
 * elements and, at a node that combines its children, switches to gathering readings alone.
 */
#include "platform/ui/Inspection.hpp"

#include "platform/ui/Hosted.hpp"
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
    // `firstOnly` relies on `out` being empty at the start: once it holds a match, the loop ends
    // here and in every caller up the recursion.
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

// Both readers return at a silent node before its children, so hiding a view silences all below
// it.
bool isSilent(const Node& node) {
    return node.attributes().hidden || node.attributes().accessibility.hidden;
}

// What the node reads by itself: its label, else its control's, else the text it shows.
std::string ownReading(const Node& node) {
    const std::string& label = node.attributes().accessibility.label;
    if (!label.empty()) {
        return label;
    }
    const Control* control = hostedControl(node);
    if (control && !control->accessibilityLabel.empty()) {
        return control->accessibilityLabel;
    }
    return node.blueprint().textContent(node);
}

void childReadings(const Node& node, std::vector<std::string>& out);

// Unlike in `elementsOf`, a label does not stop the descent: a row labelled "Mail" over the texts
// "3" and "new" gives "Mail", "3", "new".
void readingsOf(const Node& node, std::vector<std::string>& out) {
    if (isSilent(node)) {
        return;
    }
    std::string own = ownReading(node);
    if (!own.empty()) {
        out.push_back(std::move(own));
    }
    if (node.attributes().accessibility.children != AccessibilityChildren::ignore) {
        childReadings(node, out);
    }
}

void childReadings(const Node& node, std::vector<std::string>& out) {
    for (std::size_t i = 0; i < node.children().size(); ++i) {
        if (node.blueprint().showsChild(node, i)) {
            readingsOf(node.child(i), out);
        }
    }
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        // Only readings that are not empty get this far, so an empty `out` means the first part.
        out += (out.empty() ? "" : ", ") + part;
    }
    return out;
}

void elementsOf(const Node& node, std::vector<AccessibilityElement>& out) {
    if (isSilent(node)) {
        return;
    }
    const AccessibilityChildren children = node.attributes().accessibility.children;
    if (children == AccessibilityChildren::combine) {
        std::vector<std::string> parts;
        readingsOf(node, parts);
        out.push_back({&node, identifierOf(node), joined(parts)});
        return;
    }
    std::string own = ownReading(node);
    // A node with nothing to read makes no element and its children stand in its place, unless it
    // ignores them: then it is an element even with an empty reading.
    if (children == AccessibilityChildren::ignore || !own.empty()) {
        out.push_back({&node, identifierOf(node), std::move(own)});
        // Only a container goes on below its own element; for the others the texts inside would
        // become elements as well.
        if (children != AccessibilityChildren::contain) {
            return;
        }
    }
    for (std::size_t i = 0; i < node.children().size(); ++i) {
        if (node.blueprint().showsChild(node, i)) {
            elementsOf(node.child(i), out);
        }
    }
}

} // namespace

std::vector<AccessibilityElement> accessibilityElements(const Node& root) {
    std::vector<AccessibilityElement> out;
    elementsOf(root, out);
    return out;
}

std::string identifierOf(const Node& node) {
    const std::string& given = node.attributes().accessibility.identifier;
    return given.empty() ? node.blueprint().ownIdentifier(node) : given;
}

Node* findByIdentifier(Node& root, std::string_view identifier) {
    return first(root, [&](const Node& n) { return identifierOf(n) == identifier; });
}

Node* findShownByIdentifier(Node& root, std::string_view identifier) {
    return first(root, [&](const Node& n) {
        if (identifierOf(n) != identifier) {
            return false;
        }
        // A hidden match is passed over and the search goes on to a later view with the same
        // identifier. The climb runs to the top of the tree, above `root` too.
        for (const Node* up = &n; up; up = up->parent()) {
            if (up->attributes().hidden) {
                return false;
            }
        }
        return true;
    });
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
