#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/foundation/Defaults.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// What a settings key holds: a stored shortcut (none when stored as off), or nothing usable.
struct ShortcutStoreRead {
    enum class Kind { stored, missing };

    Kind kind = Kind::missing;
    std::optional<ShortcutBinding> binding; // for `stored`

    static ShortcutStoreRead stored(std::optional<ShortcutBinding> binding) {
        return {Kind::stored, std::move(binding)};
    }
    static ShortcutStoreRead missing() { return {}; }
    bool operator==(const ShortcutStoreRead&) const = default;
};

// A shortcut under a settings key: the UTF-8 JSON envelope {"binding": {...}} as a data value,
// where the empty envelope {} records a shortcut switched off.
namespace ShortcutStore {

// No data, or data that is not an envelope, reads as missing.
ShortcutStoreRead read(std::string_view key,
                       const platform::Defaults& defaults = platform::Defaults::standard());
void write(const std::optional<ShortcutBinding>& binding, std::string_view key,
           platform::Defaults& defaults = platform::Defaults::standard());

} // namespace ShortcutStore
} // namespace marlet
