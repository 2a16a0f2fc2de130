#include "diagnostics/SecretAssignmentParts.hpp"

#include <algorithm>

namespace marlet::SecretAssignmentParts {

using platform::Text;
using platform::Utf16Range;

// Values that only say whether or how a secret is there.
const WordSet16& stateValues() {
    static const WordSet16 words = {u"yes",    u"no",      u"true",     u"false", u"on",
                                    u"off",    u"enabled", u"disabled", u"none",  u"null",
                                    u"absent", u"present", u"missing"};
    return words;
}

// The HTTP authentication schemes whose credential follows after a blank.
const WordSet16& schemes() {
    static const WordSet16 words = {u"bearer", u"basic", u"token", u"digest"};
    return words;
}

// The signs between a key and its value: "=" and ":", in their fullwidth forms too ("密码：").

std::u16string lowercased(std::u16string_view text) {
    return Text::lowercased(text);
}

bool isMeaningful(std::u16string_view value) {
    return !value.empty() && !Patterns::get().placeholder.matchesWhole(value) &&
           !stateValues().contains(lowercased(value));
}

// A credential after a scheme word in running text is one when it is written as HTTP writes one
// (letters, digits, "-._~+/" and "=" only at its end) and looks made, not written: a digit, a sign of a
// token or a capital inside it. "Bearer sk-abc123" is one; "Basic setup" and "bearer expires_in=3600"
// are none.
bool isCredential(std::u16string_view run) {
    constexpr std::u16string_view token68 =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~+/";
    const std::size_t padding = run.find_last_not_of(u'=') + 1;
    const bool written = run.substr(0, padding).find_first_not_of(token68) == std::u16string_view::npos;
    const bool made =
        std::ranges::any_of(run,
                            [](char16_t unit) {
                                return Text::isDecimalDigit(unit) ||
                                       std::u16string_view(u"._~+/=-").find(unit) !=
                                           std::u16string_view::npos;
                            }) ||
        std::ranges::any_of(run.substr(1), [](char16_t unit) { return Text::isUppercase(unit); });
    return written && made;
}

// Where a code written in groups that starts at `at` ends: runs of one to four digits one blank or one
// hyphen apart that make four digits or more ("4 8 2 1", "482 913", "48-21"); none for one run.
std::optional<std::size_t> codeGroupEnd(std::u16string_view text, std::size_t at) {
    std::size_t end = at;
    std::size_t digits = 0;
    std::size_t groups = 0;
    while (true) {
        std::size_t run = end;
        while (run < text.size() && Text::isDecimalDigit(text[run]) && run - end < 5) {
            ++run;
        }
        if (run == end || run - end > 4 || (run < text.size() && Text::isLetter(text[run]))) {
            break;
        }
        digits += run - end;
        ++groups;
        end = run;
        if (end + 1 >= text.size() || (text[end] != u' ' && text[end] != u'-') ||
            !Text::isDecimalDigit(text[end + 1])) {
            break;
        }
        ++end;
    }
    if (groups < 2 || digits < 4) {
        return std::nullopt;
    }
    return end;
}

} // namespace marlet::SecretAssignmentParts
