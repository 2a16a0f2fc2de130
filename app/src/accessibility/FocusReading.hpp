#pragma once

#include "platform/desktop/AXElement.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace marlet {

// One reading of the system's keyboard focus.
struct FocusReading {
    std::optional<platform::AXElement> element{};
    std::optional<std::int32_t> pid{}; // none when reading it failed
    std::optional<std::string> role{};
    std::optional<std::string> subrole{};

    // True when the role (or else the subrole) is a secure text field; unknown without either.
    std::optional<bool> isSecureField() const {
        if (role == "AXSecureTextField" || subrole == "AXSecureTextField") {
            return true;
        }
        if (!role && !subrole) {
            return std::nullopt;
        }
        return false;
    }

    bool operator==(const FocusReading&) const = default;
};

} // namespace marlet
