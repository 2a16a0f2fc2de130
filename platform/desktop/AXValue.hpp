#pragma once

#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/AXError.hpp"
#include "platform/desktop/Geometry.hpp"

#include <concepts>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace marlet::platform {

// A range of a text in UTF-16 units.
struct AXRange {
    std::int64_t location = 0;
    std::int64_t length = 0;
    bool operator==(const AXRange&) const = default;
};

// An opaque position in the text of an element, as web text areas answer caret questions.
struct AXTextMarker {
    AXElement element;
    std::int64_t offset = 0; // UTF-16 units into the element's text
    bool operator==(const AXTextMarker&) const = default;
};

struct AXTextMarkerRange {
    AXTextMarker start;
    AXTextMarker end;
    bool operator==(const AXTextMarkerRange&) const = default;
};

// An error in place of a value, as a batch read answers an attribute it could not read.
struct AXErrorValue {
    AXError error = AXError::failure;
    bool operator==(const AXErrorValue&) const = default;
};

// One attribute value: text, a Boolean, a number, an element or a list of them, a range, a point, a
// size, a rectangle, a text marker or marker range, or an error.
class AXValue {
public:
    using Variant = std::variant<std::string, bool, std::int64_t, double, AXElement, std::vector<AXElement>,
                                 std::vector<std::string>, AXRange, Point, Size, Rect, AXTextMarker,
                                 AXTextMarkerRange, AXErrorValue>;

    AXValue(Variant v) : value_(std::move(v)) {}
    AXValue(const char* text) : value_(std::string(text)) {}
    AXValue(bool flag) : value_(flag) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) AXValue(T number) : value_(static_cast<std::int64_t>(number)) {}

    template <class T> const T* get() const { return std::get_if<T>(&value_); }
    template <class T> bool is() const { return std::holds_alternative<T>(value_); }
    const Variant& variant() const { return value_; }
    bool operator==(const AXValue&) const = default;

private:
    Variant value_;
};

} // namespace marlet::platform
