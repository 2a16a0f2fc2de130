/*
 * Builds a heap table of class bits for all 65536 UTF-16 units, from which otherClasses answers
 * what classesOf doesn't find in asciiClasses.
 */
#include "diagnostics/SecretUnits.hpp"

#include "platform/foundation/Text.hpp"

#include <memory>

namespace marlet::SecretUnits::detail {
namespace {

using platform::Text;

// Every unit beyond ASCII classed once, on first use: a text of another script then costs what an
// ASCII one does.
std::unique_ptr<std::array<std::uint16_t, 0x10000>> unitTable() {
    auto table = std::make_unique<std::array<std::uint16_t, 0x10000>>();
    // The counter is wider than char16_t, which would wrap from 0xFFFF to 0 and never end the
    // loop.
    for (char32_t unit = 0; unit < 0x10000; ++unit) {
        if (unit < 128) {
            (*table)[unit] = asciiClasses[unit];
            continue;
        }
        const bool isMark = Text::generalCategory(unit) == platform::GeneralCategory::mark;
        const bool isLetter = Text::isLetter(unit);
        const bool isDigit = Text::isDecimalDigit(unit);
        // From 128 up, blank, hex, token68, ascii and madeSign stay unset: a full-width digit may
        // be a digit, never hex.
        std::uint16_t classes = 0;
        classes |= Text::isWhitespace(unit) ? space : 0;
        classes |= Text::isLineBreak(unit) ? lineBreak : 0;
        classes |= isLetter ? letter : 0;
        classes |= isDigit ? digit : 0;
        classes |= Text::isUppercase(unit) ? upper : 0;
        classes |= Text::isLowercase(unit) ? lower : 0;
        classes |= isMark ? mark : 0;
        classes |= isLetter || isDigit || isMark ? keyUnit : 0;
        (*table)[unit] = classes;
    }
    return table;
}

} // namespace

std::uint16_t otherClasses(char16_t unit) {
    // Initialisation of a local static is thread-safe, so concurrent first callers wait for one
    // finished table, read-only afterwards.
    static const auto table = unitTable();
    return (*table)[unit];
}

} // namespace marlet::SecretUnits::detail
