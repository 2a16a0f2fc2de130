/*
 * Converts the kinds of word start to text and back through one table, so the two directions
 * cannot drift apart.
 */
#include "layout/LayoutSwitcherRecords.hpp"

#include "platform/foundation/RawValues.hpp"

namespace marlet::LayoutSwitcherRecords {
namespace {

// A new enumerator needs its own row here and a larger count.
constexpr platform::RawValues<BufStart, 5> bufStarts{{{
    {BufStart::clean, "clean"},
    {BufStart::click, "click"},
    {BufStart::nav, "nav"},
    {BufStart::mod, "mod"},
    {BufStart::bs, "bs"},
}}};

} // namespace

std::string_view rawValue(BufStart start) {
    return bufStarts.rawValue(start);
}

std::optional<BufStart> bufStartFromRaw(std::string_view raw) {
    return bufStarts.parse(raw);
}

} // namespace marlet::LayoutSwitcherRecords
