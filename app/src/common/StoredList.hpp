#pragma once

#include "platform/foundation/Json.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace marlet {

// A list kept in the settings as a JSON array, whose entries are read one by one: an entry that
// does not parse (a byte that is not UTF-8) or does not decode costs only itself.
namespace StoredList {

struct Entries {
    std::vector<platform::Json> parsed; // the entries that parse, in stored order
    std::size_t unparsed = 0;
    bool unreadable = false; // not a JSON array at all
};
Entries parse(std::string_view bytes);

// What a damaged list came to: `kept` entries decoded, `dropped` did not (or the value was no
// list at all).
struct Damage {
    std::size_t kept = 0;
    std::size_t dropped = 0;
    bool unreadable = false;
    bool any() const { return unreadable || dropped > 0; }
};
// The entries that decode, in stored order, and what the others came to.
template <class T> struct Decoded {
    std::vector<T> items;
    Damage damage;
};
// Each entry through `decodeEntry` (a Json to an optional item); one that does not parse or
// decode is dropped.
template <class DecodeEntry>
auto decode(std::string_view bytes, DecodeEntry decodeEntry)
    -> Decoded<typename std::invoke_result_t<DecodeEntry, const platform::Json&>::value_type> {
    Decoded<typename std::invoke_result_t<DecodeEntry, const platform::Json&>::value_type> decoded;
    const Entries entries = parse(bytes);
    decoded.damage.unreadable = entries.unreadable;
    decoded.damage.dropped = entries.unparsed;
    for (const auto& entry : entries.parsed) {
        if (auto item = decodeEntry(entry)) {
            decoded.items.push_back(std::move(*item));
        } else {
            ++decoded.damage.dropped;
        }
    }
    decoded.damage.kept = decoded.items.size();
    return decoded;
}

// Keeps the stored bytes of a damaged list before the cleaned one replaces them, as
// `UnreadableSetting` keeps a setting, with the line "<area>: ⚠ stored <what> damaged: <kept> kept,
// <dropped> dropped - set aside as <file>" (or "not a list, nothing kept"). None, with the line
// saying so, when they could not be kept: the caller then leaves the stored value as it is.
std::optional<std::filesystem::path> setAside(std::string_view area, std::string_view what,
                                              std::string_view key, std::string_view bytes,
                                              const Damage& damage);

} // namespace StoredList
} // namespace marlet
