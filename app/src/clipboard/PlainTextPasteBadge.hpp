#pragma once

#include "common/InterfaceText.hpp"
#include "platform/ui/View.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace marlet {

// The plain-text paste's badge: the app's icon and a one-line message on a dark glass card, the same
// in light and dark appearance.
struct PlainTextPasteBadge {
    InterfaceText message;
    std::optional<std::filesystem::path> icon; // none: the message alone

    bool operator==(const PlainTextPasteBadge&) const = default;
    platform::ui::View body() const;
};

} // namespace marlet
