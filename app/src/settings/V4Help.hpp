#pragma once

#include "platform/foundation/RawValues.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// The help topics of the settings window.
enum class V4Help { howcount, potential };

inline constexpr platform::RawValues<V4Help, 2> v4HelpNames{{{
    {V4Help::howcount, "howcount"},
    {V4Help::potential, "potential"},
}}};

constexpr std::string_view rawValue(V4Help topic) {
    return v4HelpNames.rawValue(topic);
}

// Any string but a topic's raw value gives none.
constexpr std::optional<V4Help> parseV4Help(std::string_view raw) {
    return v4HelpNames.parse(raw);
}

} // namespace marlet
