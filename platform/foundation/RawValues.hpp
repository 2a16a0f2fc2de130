#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace marlet::platform {

// The one table of the raw strings of a closed enumeration that is stored or logged, so each raw
// string is written once:
//   inline constexpr RawValues<Mode, 2> modeNames{{{Mode::hold, "hold"}, {Mode::toggle, "toggle"}}};
template <class Enum, std::size_t N> struct RawValues {
    std::array<std::pair<Enum, std::string_view>, N> table;

    constexpr std::string_view rawValue(Enum value) const {
        for (const auto& [e, raw] : table) {
            if (e == value) {
                return raw;
            }
        }
        return {};
    }

    // Exact, case-sensitive match; anything else is absent.
    constexpr std::optional<Enum> parse(std::string_view raw) const {
        for (const auto& [e, text] : table) {
            if (text == raw) {
                return e;
            }
        }
        return std::nullopt;
    }
};

} // namespace marlet::platform
