#pragma once

#include "platform/ui/Font.hpp"

#include <string_view>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFontMap PangoFontMap;

namespace marlet::platform::ui {

// The fonts text is set in. The platform's system font is replaced by one family from Debian's fonts,
// named here and nowhere else, loaded from its files alone through a font configuration of its own,
// so measurements do not depend on the fonts a machine happens to have. Metrics are unhinted and one
// point is one unit, so a layout is the same at every drawing scale. Process-wide, made on first use;
// text is laid out on the main thread.
class FontLibrary {
public:
    static constexpr std::string_view family = "DejaVu Sans";
    static constexpr std::string_view monospacedFamily = "DejaVu Sans Mono";
    static constexpr std::string_view folder = "/usr/share/fonts/truetype/dejavu";

    static FontLibrary& shared();

    // The context for text whose paragraphs read left to right, or right to left.
    PangoContext* context(bool rightToLeft = false) const { return rightToLeft ? rtl_ : ltr_; }
    // A new description of the font (the caller frees it), its size multiplied by `scale`.
    PangoFontDescription* newDescription(const Font& font, double scale = 1) const;
    // False when the family's files were missing and the machine's own fonts stand in.
    bool isPinned() const { return pinned_; }

private:
    FontLibrary();

    PangoFontMap* map_ = nullptr;
    PangoContext* ltr_ = nullptr;
    PangoContext* rtl_ = nullptr;
    bool pinned_ = false;
};

} // namespace marlet::platform::ui
