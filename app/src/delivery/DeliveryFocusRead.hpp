#pragma once

#include <cstdint>
#include <string>

namespace marlet {

// What one read of the frontmost application's focused element gave the delivery target check.
struct DeliveryFocusRead {
    struct Lookup {
        enum class Kind { failed, element, nothingFocused };
        Kind kind = Kind::failed;
        std::int32_t code = 0; // the accessibility error of a failed lookup

        static Lookup failed(std::int32_t code) { return {Kind::failed, code}; }
        static Lookup element() { return {Kind::element, 0}; }
        static Lookup nothingFocused() { return {Kind::nothingFocused, 0}; }
        bool operator==(const Lookup&) const = default;
    };

    Lookup lookup;
    std::string role; // empty without an element, "?" when unreadable
    bool secure = false;
    bool editableSignal = false;
    bool webContent = false;  // an AXWebArea itself or below one
    bool hasChildren = false; // an AXWebArea with at least one child
    bool sameAsFirst = true;  // the element of the check's first read (true with nothing to compare)
    bool topDocument = false; // an AXWebArea with none above it, below the window

    bool operator==(const DeliveryFocusRead&) const = default;

    // A read without an element: a failed lookup or nothing focused.
    static DeliveryFocusRead empty(Lookup lookup) {
        DeliveryFocusRead read;
        read.lookup = lookup;
        return read;
    }
    // "ax<code>", "none", or the role's log token.
    std::string logRole() const;
};

} // namespace marlet
