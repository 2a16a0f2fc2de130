/*
 * Builds the fonts that the app's text styles hand out. The named styles in both namespaces come
 * from one macro that makes a function per style, so they share its rule of building the font on
 * first use and returning the same object afterwards. The functions that take a size build a new
 * font by value instead.
 */
#include "design/F.hpp"

namespace marlet {
namespace {

using ui::Font;
using ui::FontWeight;

Font avenir(double size) {
    return Font::custom("Avenir Next", size).weighted(FontWeight::semibold);
}

} // namespace

// Maps a numeric weight to the closest named weight at or below it, so the tests have to run from
// the heaviest down. 0.35 fails heavy and bold, passes 0.3 and gives semibold; anything under
// 0.23, negative weights included, gives regular.
ui::Font nsSystemFont(double size, double weight) {
    FontWeight w = weight >= NSFontWeight::heavy      ? FontWeight::heavy
                   : weight >= NSFontWeight::bold     ? FontWeight::bold
                   : weight >= NSFontWeight::semibold ? FontWeight::semibold
                   : weight >= NSFontWeight::medium   ? FontWeight::medium
                                                      : FontWeight::regular;
    return Font::system(size, w);
}

// The function-local static is initialised once, even when threads race for the first call, and
// doesn't depend on the order in which files initialise their statics. Commas inside `make` don't
// split the macro's arguments because they sit within parentheses.
#define MARLET_FONT_TOKEN(name, make)                                                                        \
    const Font& name() {                                                                                     \
        static const Font font = make;                                                                       \
        return font;                                                                                         \
    }

namespace F {

MARLET_FONT_TOKEN(system11, Font::system(11))
MARLET_FONT_TOKEN(system12, Font::system(12))
MARLET_FONT_TOKEN(system13, Font::system(13))
MARLET_FONT_TOKEN(system14, Font::system(14))
MARLET_FONT_TOKEN(system15, Font::system(15))
MARLET_FONT_TOKEN(regular15, Font::system(15, FontWeight::regular))
MARLET_FONT_TOKEN(medium11, Font::system(11, FontWeight::medium))
MARLET_FONT_TOKEN(medium12, Font::system(12, FontWeight::medium))
MARLET_FONT_TOKEN(medium13, Font::system(13, FontWeight::medium))
MARLET_FONT_TOKEN(semibold13, Font::system(13, FontWeight::semibold))
MARLET_FONT_TOKEN(semibold14, Font::system(14, FontWeight::semibold))
MARLET_FONT_TOKEN(semibold16, Font::system(16, FontWeight::semibold))
MARLET_FONT_TOKEN(semibold17, Font::system(17, FontWeight::semibold))
MARLET_FONT_TOKEN(roundedSemibold20, Font::system(20, FontWeight::semibold, ui::FontDesign::rounded))

Font system(double size, FontWeight weight) {
    return Font::system(size, weight);
}

Font mono(double size, FontWeight weight) {
    return Font::system(size, weight, ui::FontDesign::monospaced);
}

} // namespace F

namespace V4Type {

MARLET_FONT_TOKEN(avenirSemibold17, avenir(17))
MARLET_FONT_TOKEN(avenirSemibold18, avenir(18))
MARLET_FONT_TOKEN(avenirSemibold42, avenir(42))
MARLET_FONT_TOKEN(avenirSemibold46, avenir(46))
MARLET_FONT_TOKEN(regular18, Font::system(18, FontWeight::regular))
MARLET_FONT_TOKEN(medium19, Font::system(19, FontWeight::medium))
MARLET_FONT_TOKEN(bold22, Font::system(22, FontWeight::bold))
MARLET_FONT_TOKEN(light30, Font::system(30, FontWeight::light))

} // namespace V4Type

#undef MARLET_FONT_TOKEN

} // namespace marlet
