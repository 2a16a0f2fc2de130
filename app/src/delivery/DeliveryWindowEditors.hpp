#pragma once

#include <cstdint>
#include <string>

namespace marlet {

// What a walk of the page around the focused element found.
struct DeliveryWindowEditors {
    enum class Kind { none, some, unreadable };
    Kind kind = Kind::none;
    std::int64_t count = 0; // elements visited (none) or inputs found (some)
    bool complete = false;  // none: the walk covered the whole tree in time
    std::string reason;     // unreadable: why the walk cannot conclude

    static DeliveryWindowEditors none(std::int64_t visited, bool complete) {
        return {Kind::none, visited, complete, {}};
    }
    static DeliveryWindowEditors some(std::int64_t count) { return {Kind::some, count, false, {}}; }
    static DeliveryWindowEditors unreadable(std::string reason) {
        return {Kind::unreadable, 0, false, std::move(reason)};
    }
    bool operator==(const DeliveryWindowEditors&) const = default;

    // "no-input/<n>[+]", "input-found" or "unreadable(<reason>)".
    std::string logText() const;
};

} // namespace marlet
