#pragma once

#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/AXValue.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace marlet {

// Reading what the person selected in another application's field, only through accessibility
// (never through the pasteboard), and checking that it is still the selection an operation began
// with. Positions are UTF-16 units. Main thread.
namespace LayoutClipboardSelection {

// The accessibility interface's "no position".
inline constexpr std::int64_t notFound = std::numeric_limits<std::int64_t>::max();

struct Read {
    enum class Kind { selected, empty, unavailable };
    Kind kind = Kind::unavailable;
    std::string text; // the selected text, never empty, for `selected`
    bool operator==(const Read&) const = default;
};

struct FieldSnapshot {
    std::optional<std::string> value;
    std::optional<platform::AXRange> range;
    std::optional<std::string> placeholder;
};

Read readSelectedText(const platform::AXElement& element);
// An empty selected text is not believed while the range says something is selected: the text is
// then cut from the value.
Read resolveRead(const std::optional<std::string>& selected, const std::optional<platform::AXRange>& range,
                 const std::optional<std::string>& value);
FieldSnapshot fieldSnapshot(const platform::AXElement& element);
bool matchesTyped(const std::string& expected, const Read& read, bool sameField, bool typedGenUnchanged);

} // namespace LayoutClipboardSelection

} // namespace marlet
