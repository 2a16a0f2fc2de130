/*
 * Keeps one table row per context source and answers from it: the raw name, the source for a raw
 * name, and the label in the person's language.
 */
#include "ai/ScreenContextSource.hpp"

#include "common/Localization.hpp"

#include <array>

namespace marlet {
namespace {

struct ScreenContextSourceRow {
    ScreenContextSource source;
    std::string_view raw;
    TableText label;
};

// Rows must follow the enum's order, because rawValue() and label() index by the enumerator's
// number. The search by raw name reads the source from the row instead.
constexpr std::array<ScreenContextSourceRow, 3> screenContextSourceRows{{
    {ScreenContextSource::axSelection, "selection", TableText{"context.source.selection", "выделение"}},
    {ScreenContextSource::axWindow, "window text", TableText{"context.source.window", "текст окна"}},
    {ScreenContextSource::ocr, "window snapshot", TableText{"context.source.ocr", "снимок окна"}},
}};

} // namespace

std::string_view rawValue(ScreenContextSource source) {
    return screenContextSourceRows[static_cast<std::size_t>(source)].raw;
}

std::optional<ScreenContextSource> screenContextSource(std::string_view raw) {
    for (const auto& row : screenContextSourceRows) {
        if (row.raw == raw) {
            return row.source;
        }
    }
    return std::nullopt;
}

std::string label(ScreenContextSource source) {
    const auto& row = screenContextSourceRows[static_cast<std::size_t>(source)];
    // Looked up on each call, so no translated text is kept here.
    return Localization::string(row.label);
}

} // namespace marlet
