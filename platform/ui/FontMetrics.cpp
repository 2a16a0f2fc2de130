/*
 * Measures a font through Pango and one trial line of text, and caches the result under the
 * properties that form its key.
 */
#include "platform/ui/FontMetrics.hpp"

#include "platform/ui/FontLibrary.hpp"
#include "platform/ui/TextLayout.hpp"

#include <map>
#include <pango/pangocairo.h>
#include <string_view>
#include <tuple>

namespace marlet::platform::ui {
namespace {

using Key = std::tuple<std::string_view, double, int, bool>;

// An unset weight and an explicit regular both resolve to 400 and share an entry. The family is a
// view kept in the static map, which works because drawnFamily returns only constants.
Key keyOf(const Font& font) {
    // Families the library draws in one face measure the same.
    return {FontLibrary::drawnFamily(font), font.size, numericWeight(font.resolvedWeight()), font.italic};
}

FontMetrics measure(const Font& font) {
    const FontLibrary& library = FontLibrary::shared();
    PangoFontDescription* description = library.newDescription(font);
    PangoFontMetrics* metrics = pango_context_get_metrics(library.context(), description, nullptr);
    FontMetrics out;
    // Pango counts in units of 1/PANGO_SCALE, that is 1/1024: 13312 becomes 13 points.
    out.ascent = static_cast<double>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    out.descent = static_cast<double>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    pango_font_description_free(description);
    TextStyle style;
    style.font = font;
    out.lineHeight = TextLayout({StyledRun{"Ág"}}, style, std::nullopt).size().height;
    return out;
}

} // namespace

const FontMetrics& FontMetrics::of(const Font& font) {
    static std::map<Key, FontMetrics> cache; // process-wide: the fonts never change
    Key key = keyOf(font);
    auto found = cache.find(key);
    if (found == cache.end()) {
        found = cache.emplace(key, measure(font)).first;
    }
    // The reference stays valid as more fonts are added, since std::map does not move its
    // elements.
    return found->second;
}

} // namespace marlet::platform::ui
