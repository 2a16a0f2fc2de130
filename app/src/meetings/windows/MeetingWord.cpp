/*
 * Builds the key by which two hearings of a word are compared, filtering its text code point by
 * code point.
 */
#include "meetings/windows/MeetingWord.hpp"

#include "platform/foundation/Text.hpp"

#include <unicode/uchar.h>

namespace marlet {

std::string MeetingWord::normalized() const {
    std::u32string kept;
    for (char32_t c : platform::Text::codePoints(platform::Text::lowercased(text))) {
        // Lower-casing has already turned Ё into ё, so one test covers both.
        if (c == U'ё') {
            c = U'е';
        }
        auto category = platform::Text::generalCategory(c);
        if (category == platform::GeneralCategory::letter || category == platform::GeneralCategory::mark ||
            u_isdigit(static_cast<UChar32>(c))) {
            kept += c;
        }
    }
    return platform::Text::toUtf8(kept);
}

} // namespace marlet
