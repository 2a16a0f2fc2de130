/*
 * Writes a node tree as text, a line for each shown node, indented by depth. For each line the
 * blueprint describes its node into a DumpLine, accessibility and effects add their entries to it,
 * and the parts are then joined in a fixed order: kind, identifier, text, frame, entries, state
 * flags. Nothing in the tree is changed.
 */
#include "platform/ui/Dump.hpp"

#include "platform/ui/Format.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"

namespace marlet::platform::ui {

// Escapes quotes, backslashes and newlines, so that a text of several lines stays on its node's
// one line: say "hi" comes out as "say \"hi\"".
std::string dumpQuoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

namespace {

// Effects are written in the order the node holds them, so two nodes with the same effects in
// another order dump differently.
void describeEffects(const Node& node, DumpLine& line) {
    for (const Effect& effect : node.attributes().effects) {
        switch (effect.kind) {
        case Effect::Kind::opacity:
            line.add("opacity", effect.amount);
            break;
        case Effect::Kind::shadow:
            // The colour is resolved in the node's own environment, so the same shadow can read
            // differently under another one. Radius and offset follow it.
            line.add("shadow", node.environment().resolve(effect.color).hex() + " " +
                                   formatNumber(effect.radius) + " " + formatNumber(effect.shadowOffset.x) +
                                   "," + formatNumber(effect.shadowOffset.y));
            break;
        case Effect::Kind::blur:
            line.add("blur", effect.amount);
            break;
        case Effect::Kind::clip:
            line.add("clip", effect.shape->describe());
            break;
        case Effect::Kind::scale:
            line.add("scale", formatNumber(effect.amount) + "," + formatNumber(effect.amountY));
            break;
        case Effect::Kind::rotation:
            line.add("rotation", effect.amount);
            break;
        case Effect::Kind::mask:
            line.paint("mask", *effect.mask, node);
            break;
        }
    }
}

void dumpInto(const Node& node, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += dumpLine(node);
    out += '\n';
    for (std::size_t i = 0; i < node.children().size(); ++i) {
        // Children the blueprint does not show are left out with all below them: of a
        // first-that-fits node, only the candidate chosen at its last placing appears.
        if (node.blueprint().showsChild(node, i)) {
            dumpInto(node.child(i), depth + 1, out);
        }
    }
}

} // namespace

void DumpLine::add(std::string_view name, double value) {
    add(name, formatNumber(value));
}

// The value is written as it comes. Free text goes through dumpQuoted first, or its spaces would
// read as the start of another entry.
void DumpLine::add(std::string_view name, std::string_view value) {
    rest_ += " ";
    rest_ += name;
    rest_ += "=";
    rest_ += value;
}

void DumpLine::flag(std::string_view name) {
    rest_ += " ";
    rest_ += name;
}

void DumpLine::paint(std::string_view name, const Paint& paint, const Node& node) {
    // Described for the node's colour scheme and accent colour, so the result depends on where the
    // node stands in the tree.
    add(name, paint.describe(node.environment().colorScheme, node.environment().accentColor));
}

std::string dumpLine(const Node& node) {
    DumpLine line;
    const Attributes& a = node.attributes();
    line.identifier(identifierOf(node));
    node.blueprint().describe(node, line);
    if (!a.accessibility.label.empty()) {
        line.add("label", dumpQuoted(a.accessibility.label));
    }
    // Optional, unlike label and hint: a value that is set but empty is still written, as
    // value="", while an empty label is left out.
    if (a.accessibility.value) {
        line.add("value", dumpQuoted(*a.accessibility.value));
    }
    if (!a.accessibility.hint.empty()) {
        line.add("hint", dumpQuoted(a.accessibility.hint));
    }
    if (a.accessibility.isSelected) {
        line.flag("isSelected");
    }
    if (!a.accessibility.actions.empty()) {
        std::string names;
        for (const AccessibilityAction& action : a.accessibility.actions) {
            // Joined by commas within one quoted entry: Copy and Delete give
            // actions="Copy,Delete".
            names += (names.empty() ? "" : ",") + action.name;
        }
        line.add("actions", dumpQuoted(names));
    }
    describeEffects(node, line);
    std::string out(node.blueprint().kindOf(node));
    if (!line.identifierPart().empty()) {
        out += " #" + line.identifierPart();
    }
    // A text node shows its string even when empty, as ""; other kinds leave an empty one out.
    if (!line.textPart().empty() || node.blueprint().kindOf(node) == "text") {
        out += " " + dumpQuoted(line.textPart());
    }
    Rect f = node.frame();
    out += " (" + formatNumber(f.origin.x) + ", " + formatNumber(f.origin.y) + ", " +
           formatNumber(f.size.width) + ", " + formatNumber(f.size.height) + ")";
    // The entries gathered above come only here, after the frame, though they were collected
    // before it was written.
    out += line.rest();
    // Read from the environment, so this is the node's effective state and not just what was set
    // on it.
    if (!node.environment().isEnabled) {
        out += " disabled";
    }
    if (a.hidden) {
        out += " hidden";
    }
    if (a.accessibility.hidden) {
        out += " ax-hidden";
    }
    if (a.accessibility.children == AccessibilityChildren::combine) {
        out += " ax-combined";
    } else if (a.accessibility.children == AccessibilityChildren::ignore) {
        out += " ax-children-ignored";
    }
    if (node.isPressed) {
        out += " pressed";
    }
    if (node.isHovered) {
        out += " hovered";
    }
    return out;
}

std::string dumpTree(const Node& root) {
    std::string out;
    dumpInto(root, 0, out);
    return out;
}

} // namespace marlet::platform::ui
