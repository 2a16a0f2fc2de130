#pragma once

#include "platform/ui/Path.hpp"

namespace marlet::platform::ui {

// The outline of a glyph of the symbol font in units of its em: the em square is the unit square, y
// growing downwards. Read once per glyph from the font, unhinted; main thread, like all text.
class SymbolOutline {
public:
    static const Path& of(char32_t codepoint);
};

} // namespace marlet::platform::ui
