#pragma once

#include "platform/ui/Paint.hpp"

#include <string>
#include <string_view>

namespace marlet::platform::ui {

class Node;

// One node's line of the tree dump: "<kind> #identifier "text" (x, y, width, height) name=value flags".
class DumpLine {
public:
    void identifier(std::string_view id) { identifier_ = id; }
    void text(std::string_view text) { text_ = text; }
    void add(std::string_view name, double value);
    void add(std::string_view name, std::string_view value);
    void flag(std::string_view name);
    void paint(std::string_view name, const Paint& paint, const Node& node);

    std::string identifierPart() const { return identifier_; }
    std::string textPart() const { return text_; }
    const std::string& rest() const { return rest_; }

private:
    std::string identifier_;
    std::string text_;
    std::string rest_;
};

// The canonical text of a tree, one line per node, children indented by two spaces, in drawing order:
// what tests compare. Frames are window coordinates with at most three decimals.
std::string dumpTree(const Node& root);
// A text as the dump quotes it: in double quotes, with quotes, backslashes and newlines escaped.
std::string dumpQuoted(std::string_view text);
std::string dumpLine(const Node& node);

} // namespace marlet::platform::ui
