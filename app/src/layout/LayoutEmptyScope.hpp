#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace marlet {

// Whether the scope around a collapsed caret holds nothing to work on: only white space, or only the
// field's placeholder. Positions are UTF-16 units; an unknown value or range, a selection or a caret
// outside the value answers false.
namespace LayoutEmptyScope {

bool showsOnlyPlaceholder(const std::optional<std::string>& value,
                          const std::optional<std::string>& placeholder);
bool beforeCaretIsEmpty(const std::optional<std::string>& value, std::int64_t caret,
                        std::int64_t selectionLength, bool rangeAbsent,
                        const std::optional<std::string>& placeholder);
bool paragraphIsEmpty(const std::optional<std::string>& value, std::int64_t caret,
                      std::int64_t selectionLength, bool rangeAbsent,
                      const std::optional<std::string>& placeholder);

} // namespace LayoutEmptyScope

} // namespace marlet
