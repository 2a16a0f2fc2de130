#include "ai/ScreenContextSource.hpp"

#include "common/Localization.hpp"

#include <array>

namespace marlet {
namespace {

struct ScreenContextSourceRow {
    ScreenContextSource source;
    std::string_view raw;
    std::string_view labelKey;
    std::string_view labelText;
};

constexpr std::array<ScreenContextSourceRow, 3> screenContextSourceRows{{
    {ScreenContextSource::axSelection, "selection", "context.source.selection", "выделение"},
    {ScreenContextSource::axWindow, "window text", "context.source.window", "текст окна"},
    {ScreenContextSource::ocr, "window snapshot", "context.source.ocr", "снимок окна"},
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
    return Localization::string(row.labelKey, row.labelText);
}

} // namespace marlet
