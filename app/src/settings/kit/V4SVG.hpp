#pragma once

#include "platform/ui/Path.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

namespace ui = platform::ui;

// A small reader of the SVG subset the line icons are written in: "path" (its "d" data), "rect" and
// "circle" elements, nothing else (no transform, style or viewBox). It never fails: what it cannot
// read adds nothing, and a number it cannot read is 0. It keeps no state and may run on any thread.
namespace V4SVG {

struct Element {
    std::string name;
    std::map<std::string, std::string, std::less<>> attrs;
    bool operator==(const Element&) const = default;
};

// The text as one path in its own units, its elements added in document order.
ui::Path path(std::string_view svg);
// The elements of the text in document order; an element without its closing ">" ends the reading.
std::vector<Element> parse(std::string_view svg);
// Appends the subpaths of a "path" element's data; each call starts at (0, 0).
void addPathData(std::string_view data, ui::Path& path);
// Appends the elliptical arc from (x1, y1) to (x2, y2) as cubic curves (a line when a radius is 0,
// nothing when the ends are equal).
void addArc(ui::Path& path, double x1, double y1, double x2, double y2, double rx, double ry, double rotation,
            bool largeArc, bool sweep);
// A number as the reader takes one: all of the text a C-locale floating-point literal, else 0.
double number(std::string_view text);

} // namespace V4SVG
} // namespace marlet
