#pragma once

#include "platform/ui/Color.hpp"
#include "platform/ui/Text.hpp"

#include <optional>
#include <string>

namespace marlet {

// A feature row's line, made in the interface language as the page is built: its text, which may
// hold one "%@" where the key goes, and the key's label.
struct V4HomeLine {
    std::string text;
    std::optional<std::string> key;

    // The key set off in semibold and `keyColor` at the first "%@"; the text unchanged without a key
    // or a place for it.
    platform::ui::Text styledText(platform::ui::Color keyColor) const;
    // Every "%@" replaced by the key; the text unchanged without a key.
    std::string filled() const;

    bool operator==(const V4HomeLine&) const = default;
};

} // namespace marlet
