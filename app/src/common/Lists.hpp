#pragma once

#include <algorithm>
#include <iterator>

namespace marlet {

// Whether `list` holds an element equal to `value` (std::ranges::contains before the library has it).
template <class List, class Value> bool contains(const List& list, const Value& value) {
    return std::ranges::find(list, value) != std::ranges::end(list);
}

} // namespace marlet
