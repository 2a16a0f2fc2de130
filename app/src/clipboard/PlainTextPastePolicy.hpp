#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The rules of the plain-text paste.
namespace PlainTextPastePolicy {

// The types hold the plain string type and no ignored type, and the string is not empty.
bool canPastePlain(const std::optional<std::vector<std::string>>& types,
                   const std::optional<std::string>& plain);
// Both lists have the same items with the same types in the same order; an empty first list never
// matches.
bool sameItemTypes(const std::vector<std::vector<std::string>>& before,
                   const std::vector<std::vector<std::string>>& after);
// The plain write is still what the pasteboard holds.
bool shouldRestore(std::int64_t currentChangeCount, std::optional<std::int64_t> writtenChangeCount);

} // namespace PlainTextPastePolicy
} // namespace marlet
