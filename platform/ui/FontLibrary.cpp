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

struct FaceFiles {
    std::string_view folder;
    std::initializer_list<std::string_view> files;
};

// Every face the library draws with. Inter's static files give each weight its own drawing, so
// semibold is not bold; the italics are Inter's own.
const FaceFiles faces[] = {
    {"/usr/share/fonts/opentype/inter",
     {"Inter-Thin.otf", "Inter-ExtraLight.otf", "Inter-Light.otf", "Inter-Regular.otf", "Inter-Medium.otf",
      "Inter-SemiBold.otf", "Inter-Bold.otf", "Inter-ExtraBold.otf", "Inter-Black.otf", "Inter-Italic.otf",
      "Inter-MediumItalic.otf", "Inter-SemiBoldItalic.otf", "Inter-BoldItalic.otf"}},
    {"/usr/share/fonts/truetype/manrope",
     {"Manrope-Light.ttf", "Manrope-Regular.ttf", "Manrope-Medium.ttf", "Manrope-SemiBold.ttf",
      "Manrope-Bold.ttf"}},
    {"/usr/share/fonts/truetype/dejavu",
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
      "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"}},
    {"/usr/share/fonts/truetype/vlgothic", {"VL-PGothic-Regular.ttf", "VL-Gothic-Regular.ttf"}},
    {"/usr/share/fonts/truetype/material-design-icons-iconfont", {"MaterialIcons-Regular.ttf"}},
};

// The family the app names, and the face of its likeness: Manrope has Avenir Next's geometric round
// bowls, open apertures and moderate x-height, with the same weights and Cyrillic.
struct Likeness {
    std::string_view asked;
    std::string_view drawn;
};
constexpr Likeness likenesses[] = {{"Avenir Next", "Manrope"}};

// What fontconfig falls back to, in order, for a character the asked face lacks.
constexpr std::string_view proportionalFallback = ",DejaVu Sans,VL PGothic";
constexpr std::string_view monospacedFallback = ",DejaVu Sans,VL Gothic";

FcConfig* pinnedConfig() {
    FcConfig* config = FcConfigCreate();
    for (const FaceFiles& face : faces) {
        for (std::string_view file : face.files) {
            // Appended in place: GCC 12 takes the moved temporary of `a + "/" + b` for an overflow.
            std::string path(face.folder);
            path.append("/").append(file);
            if (!std::filesystem::exists(path) ||
                !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
                std::fprintf(stderr, "ui: font file missing: %s; the machine's fonts stand in\n",
                             path.c_str());
                FcConfigDestroy(config);
                return nullptr;
            }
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

namespace {

// Lives as long as the process once made, with the faces and font sets it looked up: Pango's own
// fontconfig thread goes on working on the map's patterns after a lookup, and a clear of the map's
// caches meanwhile (pango_fc_font_map_cache_clear) ends it with a fault in that thread.
FontLibrary* made = nullptr;

} // namespace

FontLibrary& FontLibrary::shared() {
    if (!made) {
        made = new FontLibrary();
    }
    return *made;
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

std::string_view FontLibrary::drawnFamily(const Font& font) {
    if (font.design == FontDesign::monospaced) {
        return monospacedFamily;
    }
    if (font.family) {
        for (const Likeness& likeness : likenesses) {
            if (*font.family == likeness.asked) {
                return likeness.drawn;
            }
        }
    }
    return systemFamily;
}

PangoFontDescription* FontLibrary::newDescription(const Font& font, double scale) const {
    PangoFontDescription* description = pango_font_description_new();
    std::string families(drawnFamily(font));
    families += font.design == FontDesign::monospaced ? monospacedFallback : proportionalFallback;
    pango_font_description_set_family(description, families.c_str());
    pango_font_description_set_absolute_size(description, font.size * scale * PANGO_SCALE);
    pango_font_description_set_weight(description,
                                      static_cast<PangoWeight>(numericWeight(font.resolvedWeight())));
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

PangoFontDescription* FontLibrary::newSymbolDescription(double size) const {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, std::string(symbolFamily).c_str());
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    return description;
}

} // namespace marlet::platform::ui
