#pragma once

#include <span>
#include <string_view>

namespace marlet::platform::ui {

// The platform's symbol set, by the names the app asks for, drawn from the Material Design icons font
// of Debian. One row per name: a name without a row is drawn as nothing and reported, never guessed.
struct SymbolRow {
    std::string_view name;  // as the app asks for it, e.g. "doc.on.clipboard"
    std::string_view glyph; // the icon font's own name for the glyph, e.g. "content_paste"
    char32_t codepoint = 0;
    // Drawn as the glyph's outline: the font has only the filled form of an outlined symbol.
    bool outlined = false;
    // Flipped in right-to-left layouts, as a symbol pointing forward or backward is.
    bool mirrors = false;
};

class SymbolTable {
public:
    // Where the rows are kept: a new symbol name gets its row there.
    static constexpr std::string_view file = "platform/ui/SymbolTable.cpp";

    static std::span<const SymbolRow> rows();
    // The row of `name`; none when the table has no such row.
    static const SymbolRow* find(std::string_view name);
};

} // namespace marlet::platform::ui
