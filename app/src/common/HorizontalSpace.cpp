#include "common/HorizontalSpace.hpp"

namespace marlet {
namespace {

constexpr std::string_view separators[] = {" ",      "\t",     "\u00A0", "\u1680", "\u2000", "\u2001",
                                           "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
                                           "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000"};

std::size_t leadingSpace(std::string_view text) {
    for (std::string_view separator : separators) {
        if (text.starts_with(separator)) {
            return separator.size();
        }
    }
    return 0;
}

std::size_t trailingSpace(std::string_view text) {
    for (std::string_view separator : separators) {
        if (text.ends_with(separator)) {
            return separator.size();
        }
    }
    return 0;
}

} // namespace

std::string_view trimmedHorizontalSpace(std::string_view text) {
    while (std::size_t n = leadingSpace(text)) {
        text.remove_prefix(n);
    }
    while (std::size_t n = trailingSpace(text)) {
        text.remove_suffix(n);
    }
    return text;
}

std::string unbrokenSpaces(std::string_view text) {
    std::string unbroken;
    unbroken.reserve(text.size());
    for (char c : text) {
        unbroken += c == ' ' ? std::string_view("\u00A0") : std::string_view(&c, 1);
    }
    return unbroken;
}

} // namespace marlet
