#pragma once

#include "layout/KLayout.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// What the keystrokes of a text typed with one language's layout would have given with another's,
// key by key on the system's own layouts (the source of a language is the input-source profile's).
// All or nothing: a character without a key, or a key without a character, gives no result.
// Layouts with dead keys are read through their dead-key tables. No state of its own.
namespace LayoutMaps {

// The built-in pair, in this order.
inline constexpr std::array<std::string_view, 2> pairLanguages{"en", "ru"};

std::optional<std::string> convert(std::string_view text, std::string_view from, std::string_view to);

// The two key maps a conversion reads, resolved once.
struct KeyMaps {
    std::shared_ptr<const KLayout> from;
    std::shared_ptr<const KLayout> to;
};
// None where `convert` gives nothing whatever the text: a language without a source or map, Arabic.
std::optional<KeyMaps> keyMaps(std::string_view from, std::string_view to);
// `convert` on maps already resolved for the two languages.
std::optional<std::string> convert(std::string_view text, std::string_view from, std::string_view to,
                                   const KeyMaps& maps);
// The key that types the character on the language's layout, without folding.
std::optional<KLayout::Key> keyFor(std::string_view character, std::string_view language);
// Logs "layout/maps: captured from the system — ..." for the pair languages.
void logCapturedMaps();

} // namespace LayoutMaps
} // namespace marlet
