#include "platform/ui/FontLibrary.hpp"

#include <cairo.h>
#include <cstdio>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <string>

namespace marlet::platform::ui {
namespace {

// The family's faces: regular, bold, oblique and the extra-light one, and its monospaced companion.
constexpr const char* files[] = {
    "DejaVuSans.ttf",
    "DejaVuSans-Bold.ttf",
    "DejaVuSans-Oblique.ttf",
    "DejaVuSans-BoldOblique.ttf",
    "DejaVuSans-ExtraLight.ttf",
    "DejaVuSansMono.ttf",
    "DejaVuSansMono-Bold.ttf",
    "DejaVuSansMono-Oblique.ttf",
    "DejaVuSansMono-BoldOblique.ttf",
};

FcConfig* pinnedConfig() {
    FcConfig* config = FcConfigCreate();
    for (const char* file : files) {
        // Appended in place: GCC 12 takes the moved temporary of `a + "/" + b` for an overflow.
        std::string path(FontLibrary::folder);
        path.append("/").append(file);
        if (!std::filesystem::exists(path) ||
            !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
            std::fprintf(stderr, "ui: font file missing: %s; the machine's fonts stand in\n", path.c_str());
            FcConfigDestroy(config);
            return nullptr;
        }
    }
    return config;
}

PangoContext* makeContext(PangoFontMap* map, PangoDirection direction) {
    PangoContext* context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 72);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_base_dir(context, direction);
    pango_context_set_language(context, pango_language_from_string("en"));
    return context;
}

} // namespace

FontLibrary& FontLibrary::shared() {
    static FontLibrary* library = new FontLibrary(); // lives as long as the process: Pango keeps its caches
    return *library;
}

FontLibrary::FontLibrary() {
    map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (FcConfig* config = pinnedConfig()) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map_), config);
        FcConfigDestroy(config); // the map holds its own reference
        pinned_ = true;
    }
    ltr_ = makeContext(map_, PANGO_DIRECTION_LTR);
    rtl_ = makeContext(map_, PANGO_DIRECTION_RTL);
}

PangoFontDescription* FontLibrary::newDescription(const Font& font, double scale) const {
    PangoFontDescription* description = pango_font_description_new();
    bool mono = font.design == FontDesign::monospaced;
    pango_font_description_set_family(description, std::string(mono ? monospacedFamily : family).c_str());
    pango_font_description_set_absolute_size(description, font.size * scale * PANGO_SCALE);
    pango_font_description_set_weight(description,
                                      static_cast<PangoWeight>(numericWeight(font.resolvedWeight())));
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
    return description;
}

} // namespace marlet::platform::ui
