#pragma once

#include "platform/desktop/KeyLayout.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace marlet::tools {

// What the keys that type a word on one layout give on another: the word typed with the wrong
// layout selected. All or nothing: a character without a key gives no reading.
class KeyReading {
public:
    KeyReading(const platform::KeyLayoutTable& from, const platform::KeyLayoutTable& to)
        : from_(from), to_(to) {}

    std::optional<std::string> operator()(std::string_view word) const;

private:
    platform::KeyLayout from_;
    platform::KeyLayout to_;
};

} // namespace marlet::tools
