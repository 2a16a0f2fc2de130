#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace marlet::BundledKey {

// The build key shipped as the resource "bundled-key.txt", read once per process; nothing of its
// value is ever logged, only its length.
std::optional<std::string> load();
// Whether trimmed text has the form of a key: one line of 20 or more ASCII characters, no white space.
bool isAcceptable(std::string_view trimmed);

} // namespace marlet::BundledKey
