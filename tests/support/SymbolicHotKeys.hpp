#pragma once

#include "platform/foundation/Defaults.hpp"

#include <cstdint>
#include <gtest/gtest.h>

namespace marlet::testing {

// One of the system's symbolic hot keys as its preferences ("com.apple.symbolichotkeys") store it.
inline platform::Defaults::Value symbolicHotKey(bool enabled, std::int64_t keyCode, std::int64_t modifiers) {
    using platform::Defaults;
    return Defaults::Value(Defaults::Dictionary{
        {"enabled", enabled},
        {"value", Defaults::Dictionary{{"parameters", Defaults::Array{32, keyCode, modifiers}},
                                       {"type", "standard"}}}});
}

// The person's symbolic hot keys, by their numbers ("60": the previous input source, "61": the next),
// in a test's own home.
inline void setSymbolicHotKeys(const platform::Defaults::Dictionary& entries) {
    auto written = platform::Defaults::suite("com.apple.symbolichotkeys");
    ASSERT_TRUE(written.has_value());
    ASSERT_TRUE(written
                    ->setPersistentDomain("com.apple.symbolichotkeys",
                                          platform::Defaults::Dictionary{{"AppleSymbolicHotKeys", entries}})
                    .has_value());
}

} // namespace marlet::testing
