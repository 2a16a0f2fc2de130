#pragma once

#include "platform/ui/Font.hpp"

#include <string>
#include <string_view>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFontMap PangoFontMap;

namespace marlet::platform::ui {

// The fonts text is set in. The platform's faces are replaced by Debian's, named here and nowhere
// else, loaded from their files alone through a font configuration of their own, so measurements do
// not depend on the fonts a machine happens to have: Inter with its real weights for the system font,
// a face of its likeness for each family the app names, DejaVu Sans Mono for the monospaced design and
// the Material Design icons for the symbols. A script the face lacks falls back, through fontconfig,
// to DejaVu Sans (Arabic and the rarer signs) and then VL Gothic (Japanese). Metrics are unhinted and
// one point is one unit, so a layout is the same at every drawing scale. Process-wide, made on first
// use; text is laid out on the main thread.
class FontLibrary {
public:
    static constexpr std::string_view systemFamily = "Inter";
    static constexpr std::string_view monospacedFamily = "DejaVu Sans Mono";
    static constexpr std::string_view symbolFamily = "Material Icons";

    static FontLibrary& shared();

    // The face drawn for the font: its family's likeness, or the system face for a family that has
    // none (the platform's own fallback for a missing family), or the monospaced one.
    static std::string_view drawnFamily(const Font& font);

    // The context for text whose paragraphs read left to right, or right to left.
    PangoContext* context(bool rightToLeft = false) const { return rightToLeft ? rtl_ : ltr_; }
    // A new description of the font (the caller frees it), its size multiplied by `scale`.
    PangoFontDescription* newDescription(const Font& font, double scale = 1) const;
    // A new description of the symbol face at `size` points (the caller frees it).
    PangoFontDescription* newSymbolDescription(double size) const;
    // False when a face's files were missing and the machine's own fonts stand in.
    bool isPinned() const { return pinned_; }

private:
    FontLibrary();

    PangoFontMap* map_ = nullptr;
    PangoContext* ltr_ = nullptr;
    PangoContext* rtl_ = nullptr;
    bool pinned_ = false;
};

} // namespace marlet::platform::ui
