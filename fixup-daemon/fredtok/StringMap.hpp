#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace marlet::tokenization {

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// A string-keyed map that is searched with string views, without building a string per look-up.
template <typename Value>
using StringMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;

} // namespace marlet::tokenization
