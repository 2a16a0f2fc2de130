/*
 * Turns SVG text into a drawable path with a small, lenient reader. path() has parse() cut the
 * text into a flat list of elements, adds rectangles and circles directly, and sends path data
 * through tokens() to PathReader, which draws as it reads. Arcs go on to addArc(), which replaces
 * them with cubic curves. No errors are reported: what cannot be read counts as 0 or is passed
 * over, and path data ends early when its numbers run out.
 */
#include "settings/kit/V4SVG.hpp"

#include "common/HorizontalSpace.hpp"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <numbers>
#include <optional>

namespace marlet::V4SVG {
namespace {

// Compares ranges, so the answer does not depend on the locale as std::isalpha would.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Takes the slash off closing and self-closing tags alike. "</path>" thus becomes a "path" without
// "d", which path() skips.
std::string_view trimmedSlashesAndSpaces(std::string_view text) {
    std::size_t first = text.find_first_not_of("/ ");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of("/ ") - first + 1);
}

// A name is whatever stands between the previous value and the equals sign, trimmed. Values need
// double quotes, a repeated name keeps its last value, and an incomplete pair ends the reading
// with the earlier ones kept.
void readAttributes(std::string_view text, Element& element) {
    while (!text.empty()) {
        std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) {
            return;
        }
        std::size_t open = text.find('"', equals + 1);
        if (open == std::string_view::npos) {
            return;
        }
        std::size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos) {
            return;
        }
        element.attrs.insert_or_assign(std::string(trimmedHorizontalSpace(text.substr(0, equals))),
                                       std::string(text.substr(open + 1, close - open - 1)));
        text.remove_prefix(close + 1);
    }
}

// A missing attribute and an unreadable one both give 0; "12px" is unreadable, since number()
// wants the whole text to be a number.
double attribute(const Element& element, std::string_view name) {
    auto found = element.attrs.find(name);
    return found == element.attrs.end() ? 0 : number(found->second);
}

// Splits path data into command letters and number texts, also where no separator stands between
// them: "M1.5.5-2e-3" gives "M", "1.5", ".5" and "-2e-3".
std::vector<std::string> tokens(std::string_view data) {
    std::vector<std::string> out;
    std::string current;
    bool point = false;
    auto flush = [&] {
        if (!current.empty()) {
            out.push_back(std::move(current));
        }
        // A moved-from string has unspecified contents, so it is cleared before it is used again.
        current.clear();
        point = false;
    };
    for (char c : data) {
        if (isLetter(c) && c != 'e') {
            flush();
            out.emplace_back(1, c);
        } else if (c == '-') {
            // A minus right after "e" belongs to the exponent; elsewhere it begins a new number.
            if (!current.empty() && current.back() == 'e') {
                current += c;
            } else {
                flush();
                current.push_back(c);
            }
        } else if (c == '.') {
            if (point) {
                // A number holds one point, so a second one begins the next number.
                flush();
            }
            point = true;
            current += c;
        } else if (c == 'e' || isDigit(c)) {
            current += c;
        } else {
            flush();
        }
    }
    flush();
    return out;
}

// Reads path data token by token; what a command does is decided by its upper-case letter.
class PathReader {
public:
    PathReader(std::vector<std::string> tokens, ui::Path& path) : tokens_(std::move(tokens)), path_(path) {}

    // Without a new letter the last command is used again: "L1 2 3 4" draws two lines. A step that
    // met no new letter has to use up a token or return false, or this loop would not end.
    void run() {
        while (cursor_ < tokens_.size()) {
            if (isLetter(tokens_[cursor_].front())) {
                command_ = tokens_[cursor_++].front();
            }
            if (!step()) {
                return;
            }
        }
    }

private:
    // One use of the current command; false when its numbers ran out.
    bool step() {
        bool relative = command_ >= 'a' && command_ <= 'z';
        ui::Point base = relative ? current_ : ui::Point{0, 0};
        char upper = relative ? static_cast<char>(command_ - 'a' + 'A') : command_;
        // Only C and S fill this, so any other command clears the stored control point when the
        // step ends.
        std::optional<ui::Point> reflection;
        switch (upper) {
        case 'M': {
            auto n = take(2);
            if (!n) {
                return false;
            }
            current_ = start_ = {base.x + (*n)[0], base.y + (*n)[1]};
            path_.moveTo(current_);
            // Further pairs after a move are lines: "m1 1 2 0" moves to (1, 1) and then draws a
            // line to (3, 1).
            command_ = relative ? 'l' : 'L';
            break;
        }
        case 'L':
        case 'H':
        case 'V': {
            auto n = take(upper == 'L' ? 2 : 1);
            if (!n) {
                return false;
            }
            if (upper == 'L') {
                current_ = {base.x + (*n)[0], base.y + (*n)[1]};
            } else if (upper == 'H') {
                current_.x = base.x + (*n)[0];
            } else {
                current_.y = base.y + (*n)[0];
            }
            path_.lineTo(current_);
            break;
        }
        case 'C':
        case 'S': {
            auto n = take(upper == 'C' ? 6 : 4);
            if (!n) {
                return false;
            }
            const std::vector<double>& v = *n;
            // S has no first control point of its own and mirrors the previous curve's second one
            // about the current point: at (10, 0) with (8, 3) before, it is (12, -3). Without a
            // curve before it, the current point serves.
            ui::Point first =
                upper == 'C'  ? ui::Point{base.x + v[0], base.y + v[1]}
                : reflection_ ? ui::Point{2 * current_.x - reflection_->x, 2 * current_.y - reflection_->y}
                              : current_;
            // The second control point follows the first in C but opens the numbers of S.
            std::size_t at = upper == 'C' ? 2 : 0;
            ui::Point second{base.x + v[at], base.y + v[at + 1]};
            ui::Point end{base.x + v[at + 2], base.y + v[at + 3]};
            path_.cubicTo(first, second, end);
            current_ = end;
            reflection = second;
            break;
        }
        case 'Q': {
            auto n = take(4);
            if (!n) {
                return false;
            }
            ui::Point end{base.x + (*n)[2], base.y + (*n)[3]};
            path_.quadTo({base.x + (*n)[0], base.y + (*n)[1]}, end);
            current_ = end;
            break;
        }
        case 'A': {
            auto n = take(7);
            if (!n) {
                return false;
            }
            const std::vector<double>& v = *n;
            ui::Point end{base.x + v[5], base.y + v[6]};
            // The current point is still the arc's start here; it moves on afterwards even if
            // addArc() draws nothing.
            addArc(path_, current_.x, current_.y, end.x, end.y, v[0], v[1], v[2], v[3] != 0, v[4] != 0);
            current_ = end;
            break;
        }
        case 'Z':
            path_.closeSubpath();
            // A relative command after Z counts from the start of the closed subpath.
            current_ = start_;
            // Z takes no numbers: stray ones are passed over one at a time.
            if (cursor_ < tokens_.size() && !isLetter(tokens_[cursor_].front())) {
                ++cursor_;
            }
            break;
        default:
            if (cursor_ < tokens_.size()) {
                ++cursor_;
            }
            break;
        }
        reflection_ = reflection;
        return true;
    }

    // Gives all `count` numbers or none. With too few left it jumps to the end, which stops the
    // reading but keeps what is already drawn. The subtraction cannot wrap, as the cursor never
    // passes the end.
    std::optional<std::vector<double>> take(std::size_t count) {
        if (tokens_.size() - cursor_ < count) {
            cursor_ = tokens_.size();
            return std::nullopt;
        }
        std::vector<double> values;
        for (std::size_t i = 0; i < count; ++i) {
            values.push_back(number(tokens_[cursor_++]));
        }
        return values;
    }

    std::vector<std::string> tokens_;
    ui::Path& path_;
    std::size_t cursor_ = 0;
    char command_ = 'M';
    ui::Point current_{0, 0};
    ui::Point start_{0, 0};
    std::optional<ui::Point> reflection_;
};

} // namespace

// Reads the whole text as one number or gives 0, so "-" alone is 0. A value too large for a double
// comes back as infinity, which addArc() checks for.
double number(std::string_view text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) {
        return 0;
    }
    // Made once and kept. With the user's locale, a decimal comma would stop the reading of "1.5"
    // at the point.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    // strtod_l needs a terminated string, which a string_view does not promise.
    std::string owned(text);
    char* end = nullptr;
    double value = strtod_l(owned.c_str(), &end, c);
    return end == owned.c_str() + owned.size() ? value : 0;
}

std::vector<Element> parse(std::string_view svg) {
    std::vector<Element> elements;
    while (true) {
        std::size_t open = svg.find('<');
        if (open == std::string_view::npos) {
            return elements;
        }
        std::size_t close = svg.find('>', open + 1);
        if (close == std::string_view::npos) {
            return elements;
        }
        std::string_view inner = trimmedSlashesAndSpaces(svg.substr(open + 1, close - open - 1));
        svg.remove_prefix(close + 1);
        // Without a space find() gives npos and the name is all of the tag's text, which leaves
        // nothing for the attributes.
        Element element{std::string(inner.substr(0, inner.find(' '))), {}};
        readAttributes(inner.substr(element.name.size()), element);
        elements.push_back(std::move(element));
    }
}

ui::Path path(std::string_view svg) {
    ui::Path out;
    for (const Element& element : parse(svg)) {
        if (element.name == "path") {
            if (auto d = element.attrs.find("d"); d != element.attrs.end()) {
                addPathData(d->second, out);
            }
        } else if (element.name == "rect") {
            // Without "rx" the radius is 0 and the corners are square.
            out.addRoundedRect({{attribute(element, "x"), attribute(element, "y")},
                                {attribute(element, "width"), attribute(element, "height")}},
                               attribute(element, "rx"), ui::CornerStyle::circular);
        } else if (element.name == "circle") {
            double r = attribute(element, "r");
            // The ellipse is given by its bounding box: a centre of (12, 12) with radius 10 gives
            // the origin (2, 2) and a size of 20.
            out.addEllipse({{attribute(element, "cx") - r, attribute(element, "cy") - r}, {2 * r, 2 * r}});
        }
    }
    return out;
}

void addPathData(std::string_view data, ui::Path& path) {
    PathReader(tokens(data), path).run();
}

// Finds the centre and the angles of the ellipse through both end points, then draws the arc as
// cubic curves of at most a quarter turn each.
void addArc(ui::Path& path, double x1, double y1, double x2, double y2, double rx, double ry, double rotation,
            bool largeArc, bool sweep) {
    if (x1 == x2 && y1 == y2) {
        return;
    }
    if (rx == 0 || ry == 0 || std::isnan(rx) || std::isnan(ry)) {
        path.lineTo({x2, y2});
        return;
    }
    if (!std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(rotation)) {
        return; // too large for a double: no curve can be computed
    }
    double phi = rotation * std::numbers::pi / 180;
    double c = std::cos(phi);
    double s = std::sin(phi);
    double dx = (x1 - x2) * 0.5;
    double dy = (y1 - y2) * 0.5;
    // Half the distance between the ends, turned into the ellipse's own axes.
    double x1p = c * dx + s * dy;
    double y1p = c * dy - s * dx;
    double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
    rx = std::abs(rx);
    ry = std::abs(ry);
    // Above 1 the radii are too small to reach both ends and grow just enough: from (0, 0) to (10,
    // 0) with radii of 3, lambda is 25/9 and both become 5.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    double q = (rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p) /
               (rx * rx * y1p * y1p + ry * ry * x1p * x1p);
    // Rounding can push q slightly below 0 when the radii only just reach; the negated test also
    // catches NaN, and either would spoil the square root.
    if (!(q >= 0)) {
        q = 0;
    }
    // Two centres fit the same ends and radii; the two flags choose between them by this sign.
    double k = (largeArc != sweep ? 1 : -1) * std::sqrt(q);
    double cxp = k * rx * y1p / ry;
    double cyp = -k * ry * x1p / rx;
    double cx = c * cxp - s * cyp + (x1 + x2) * 0.5;
    double cy = s * cxp + c * cyp + (y1 + y2) * 0.5;
    double ux = (x1p - cxp) / rx;
    double uy = (y1p - cyp) / ry;
    double vx = (-x1p - cxp) / rx;
    double vy = (-y1p - cyp) / ry;
    double theta = std::atan2(uy, ux);
    double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    // atan2 gives the shorter way round, so a full turn is added or taken off when the direction
    // is wrong: with sweep set, -90 degrees becomes 270.
    if (!sweep && delta > 0) {
        delta -= 2 * std::numbers::pi;
    } else if (sweep && delta < 0) {
        delta += 2 * std::numbers::pi;
    }
    // Squares of very large finite radii can still overflow above.
    if (!std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy)) {
        return;
    }
    // 200 degrees make 3 pieces. At least one piece keeps the division below from being by zero.
    int n = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2))));
    double step = delta / n;
    // The length of the control handles relative to the tangents, about 0.5523 for a quarter turn.
    // It is negative for a negative step, so the handles follow the direction of drawing.
    double t = 4.0 / 3.0 * std::tan(step / 4);
    auto at = [&](double a) {
        return ui::Point{cx + rx * c * std::cos(a) - ry * s * std::sin(a),
                         cy + rx * s * std::cos(a) + ry * c * std::sin(a)};
    };
    // The derivative of at() by the angle, so it has to change along with it.
    auto tangent = [&](double a) {
        return ui::Point{-rx * c * std::sin(a) - ry * s * std::cos(a),
                         -rx * s * std::sin(a) + ry * c * std::cos(a)};
    };
    double a1 = theta;
    for (int i = 0; i < n; ++i) {
        double a2 = a1 + step;
        ui::Point p1 = at(a1);
        ui::Point d1 = tangent(a1);
        ui::Point p2 = at(a2);
        ui::Point d2 = tangent(a2);
        path.cubicTo({p1.x + t * d1.x, p1.y + t * d1.y}, {p2.x - t * d2.x, p2.y - t * d2.y}, p2);
        a1 = a2;
    }
}

} // namespace marlet::V4SVG
