#pragma once

#include "platform/ui/Font.hpp"

namespace marlet {

namespace ui = platform::ui;

// The weights of the platform's font class, on its -1...1 scale.
namespace NSFontWeight {
inline constexpr double regular = 0;
inline constexpr double medium = 0.23;
inline constexpr double semibold = 0.3;
inline constexpr double bold = 0.4;
inline constexpr double heavy = 0.56;
} // namespace NSFontWeight

// The platform's system font of a size and platform weight, as text drawn outside the views uses it.
ui::Font nsSystemFont(double size, double weight = NSFontWeight::regular);

// The system-face text styles of panels, windows, rows and onboarding controls, made once. Where no
// weight is named the font asks for none (the face's default), which is not the same request as an
// explicit regular.
namespace F {

const ui::Font& system11();
const ui::Font& system12();
const ui::Font& system13();
const ui::Font& system14();
const ui::Font& system15();
const ui::Font& regular15();
const ui::Font& medium11();
const ui::Font& medium12();
const ui::Font& medium13();
const ui::Font& semibold13();
const ui::Font& semibold14();
const ui::Font& semibold16();
const ui::Font& semibold17();
const ui::Font& roundedSemibold20();

// Built anew on every call.
ui::Font system(double size, ui::FontWeight weight = ui::FontWeight::regular);
ui::Font mono(double size, ui::FontWeight weight);

} // namespace F

// The display styles: Avenir Next at fixed sizes and a few larger system sizes, made once.
namespace V4Type {

const ui::Font& avenirSemibold17();
const ui::Font& avenirSemibold18();
const ui::Font& avenirSemibold42();
const ui::Font& avenirSemibold46();
const ui::Font& regular18();
const ui::Font& medium19();
const ui::Font& bold22();
const ui::Font& light30();

} // namespace V4Type
} // namespace marlet
