#pragma once

#include "platform/foundation/Json.hpp"

namespace marlet::testing {

// `base` with the members of `changes` set, and those given as null taken out.
inline platform::Json edited(platform::Json base, const platform::Json& changes) {
    for (const auto& [key, value] : changes.items()) {
        if (value.is_null()) {
            base.erase(key);
        } else {
            base[key] = value;
        }
    }
    return base;
}

} // namespace marlet::testing
