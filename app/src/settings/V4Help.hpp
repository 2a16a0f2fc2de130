#pragma once

#include <string_view>

namespace marlet {

// The help topics of the settings window.
enum class V4Help { howcount, potential };

constexpr std::string_view rawValue(V4Help topic) {
    return topic == V4Help::howcount ? "howcount" : "potential";
}

} // namespace marlet
