/*
 * Keeps one shared sheet style and translates styles to and from their stored names. Reads and
 * writes of the current style both pass through `state()`, which loads the stored value before
 * either touches the field.
 */
#include "design/MarletSheetStyle.hpp"

#include "platform/foundation/RawValues.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>

namespace marlet::MarletSheetStyles {
namespace {

// The settings hold these strings, so renaming one makes values already stored under it read as
// `lit`.
constexpr platform::RawValues<MarletSheetStyle, 4> names{{{
    {MarletSheetStyle::flat, "flat"},
    {MarletSheetStyle::soft, "soft"},
    {MarletSheetStyle::lit, "lit"},
    {MarletSheetStyle::glass, "glass"},
}}};

struct Current {
    std::once_flag once;
    MarletSheetStyle style = MarletSheetStyle::lit;
};

Current& state() {
    Current& current = platform::Platform::current().shared<Current>();
    // Loading comes first even for a write: if `setCurrent` skipped it, the next read would
    // replace the style just set with the stored one.
    std::call_once(current.once, [&] { current.style = stored(platform::Defaults::standard()); });
    return current;
}

} // namespace

std::string_view rawValue(MarletSheetStyle style) {
    return names.rawValue(style);
}

std::optional<MarletSheetStyle> parse(std::string_view raw) {
    return names.parse(raw);
}

MarletSheetStyle stored(const platform::Defaults& defaults) {
    auto raw = defaults.string(key);
    return raw ? parse(*raw).value_or(MarletSheetStyle::lit) : MarletSheetStyle::lit;
}

MarletSheetStyle current() {
    return state().style;
}

void setCurrent(MarletSheetStyle style) {
    state().style = style;
}

} // namespace marlet::MarletSheetStyles
