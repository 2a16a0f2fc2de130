#pragma once

#include <cstdint>

namespace marlet {

// The keys the quick menu sees held.
namespace QuickMenuKeys {

// A physical key-up: the key is no longer held.
void noteKeyUp(std::int64_t keyCode);

} // namespace QuickMenuKeys
} // namespace marlet
