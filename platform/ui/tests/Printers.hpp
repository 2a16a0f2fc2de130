/*
 * Lets GoogleTest show these values as text when an expectation fails. It finds the printers by
 * argument-dependent lookup, so each must stay in the namespace of the type it prints.
 */
#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/Format.hpp"
#include "platform/ui/Geometry.hpp"

#include <ostream>

// Readable geometry and colours in test failures.
namespace marlet::platform {
// Origin first, then width and height, not the opposite corner.
inline void PrintTo(const Rect& r, std::ostream* out) {
    *out << "(" << ui::formatNumber(r.origin.x) << ", " << ui::formatNumber(r.origin.y) << ", "
         << ui::formatNumber(r.size.width) << ", " << ui::formatNumber(r.size.height) << ")";
}
inline void PrintTo(const Size& s, std::ostream* out) {
    *out << "(" << ui::formatNumber(s.width) << " x " << ui::formatNumber(s.height) << ")";
}
inline void PrintTo(const Point& p, std::ostream* out) {
    *out << "(" << ui::formatNumber(p.x) << ", " << ui::formatNumber(p.y) << ")";
}
namespace ui {
inline void PrintTo(const Rgba& c, std::ostream* out) {
    *out << c.hex();
}
} // namespace ui
} // namespace marlet::platform
