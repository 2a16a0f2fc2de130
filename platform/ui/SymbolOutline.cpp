/*
 * Turns a glyph of the symbol font into a vector path in em units. A lookup goes to a cache first;
 * on a miss the character is laid out with Pango, traced through a Cairo recording surface and
 * copied out segment by segment. The cache has no lock, so calls must come from one thread.
 */
#include "platform/ui/SymbolOutline.hpp"

#include "platform/foundation/Text.hpp"
#include "platform/ui/FontLibrary.hpp"

#include <pango/pangocairo.h>
#include <string>
#include <unordered_map>

namespace marlet::platform::ui {
namespace {

// The size the outline is read at; its points are divided by it.
constexpr double reference = 256;

Path read(char32_t codepoint) {
    const FontLibrary& library = FontLibrary::shared();
    PangoLayout* layout = pango_layout_new(library.context());
    PangoFontDescription* description = library.newSymbolDescription(reference);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    const std::string text = platform::Text::fromCodePoint(codepoint);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    // The icons stand on the baseline, one em high.
    const double top = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE - reference;

    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    cairo_t* cr = cairo_create(surface);
    pango_cairo_layout_path(cr, layout);
    cairo_path_t* outline = cairo_copy_path(cr);
    // With the baseline at 300, top is 300 - 256 = 44, so y = 300 maps to 1 and y = 44 to 0.
    auto at = [top](const cairo_path_data_t& p) {
        return Point{p.point.x / reference, (p.point.y - top) / reference};
    };
    Path path;
    // header.length counts the header and its points, so this step lands on the next header.
    for (int i = 0; i < outline->num_data; i += outline->data[i].header.length) {
        const cairo_path_data_t* data = &outline->data[i];
        switch (data->header.type) {
        case CAIRO_PATH_MOVE_TO:
            path.moveTo(at(data[1]));
            break;
        case CAIRO_PATH_LINE_TO:
            path.lineTo(at(data[1]));
            break;
        case CAIRO_PATH_CURVE_TO:
            path.cubicTo(at(data[1]), at(data[2]), at(data[3]));
            break;
        case CAIRO_PATH_CLOSE_PATH:
            path.closeSubpath();
            break;
        }
    }
    cairo_path_destroy(outline);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(layout);
    return path;
}

} // namespace

const Path& SymbolOutline::of(char32_t codepoint) {
    // Never deleted, and the map keeps its elements in place when it grows, so returned references
    // stay valid.
    static auto* cache = new std::unordered_map<char32_t, Path>(); // glyphs never change
    auto found = cache->find(codepoint);
    if (found == cache->end()) {
        found = cache->emplace(codepoint, read(codepoint)).first;
    }
    return found->second;
}

} // namespace marlet::platform::ui
