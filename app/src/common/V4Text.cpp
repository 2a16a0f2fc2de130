/*
 * Builds interface texts that carry their English wording beside a table key and typed arguments,
 * and renders them in a language on demand. The factories and filled() settle the English at once.
 * resolved() later looks the key up, checks the translation's placeholders, renders the arguments
 * for that language and formats the result. Since the English is ready from the start, a step that
 * fails can simply return it.
 */
#include "common/V4Text.hpp"

#include "common/LanguageBundle.hpp"
#include "common/Localization.hpp"
#include "common/PluralRules.hpp"
#include "common/StatsFormat.hpp"
#include "common/StatsLocale.hpp"
#include "common/StatsPlural.hpp"
#include "common/StringFormat.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

namespace marlet {
namespace {

// ICU reports a failure through status, not by throwing, and then the plain digits are returned,
// so there is a number to show either way. With "en_US", 1234 becomes "1,234".
std::string decimal(std::int64_t value, const std::string& localeIdentifier) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString formatted =
        icu::number::NumberFormatter::withLocale(icu::Locale(localeIdentifier.c_str()))
            .formatInt(value, status)
            .toString(status);
    std::string text;
    if (U_SUCCESS(status)) {
        formatted.toUTF8String(text);
    }
    return text.empty() ? std::to_string(value) : text;
}

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

std::string_view trimmedWhiteSpace(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t\r\n\v\f");
    // Without this return, substr would get npos as its start and throw std::out_of_range.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

// Splits the table's entry at " | " and picks the form for the count's plural category. An entry
// "a | b | c" gives three forms, so it is accepted only for a language with three categories.
std::optional<std::string> pluralForm(const V4Text::Plural& plural, const std::string& code,
                                      const LanguageBundle& bundle) {
    std::optional<std::string> translation =
        bundle.string("plural: " + plural.one + " | " + plural.other, "V4");
    // An entry that still begins with the key's own prefix holds no word forms, so it counts as
    // missing.
    if (!translation || trimmedWhiteSpace(*translation).starts_with("plural:")) {
        return std::nullopt;
    }
    std::vector<std::string> forms;
    std::string_view rest = *translation;
    for (std::size_t at; (at = rest.find(" | ")) != std::string_view::npos; rest.remove_prefix(at + 3)) {
        forms.emplace_back(rest.substr(0, at));
    }
    // The last form has no separator after it, so the loop leaves it in rest.
    forms.emplace_back(rest);
    // The number of forms must match before the category index is used on the vector below. A
    // blank form would leave a hole in the sentence.
    if (forms.size() != PluralRules::categories(code).size() ||
        std::ranges::any_of(forms, [](const std::string& form) { return blank(form); })) {
        return std::nullopt;
    }
    return forms[static_cast<std::size_t>(PluralRules::categoryIndex(plural.count, code))];
}

} // namespace

// english_ is declared before argument_, so it copies the value before the move empties it.
// Swapping the two members would break this.
V4Text::Fill::Fill(std::string value) : english_(value), argument_(Text{std::move(value)}) {}

V4Text::Fill::Fill(std::string_view value) : Fill(std::string(value)) {}

V4Text::Fill::Fill(const char* value) : Fill(std::string(value)) {}

// The text is copied to the heap, so the fill does not depend on the caller's object, and its
// translation waits until the outer text is resolved.
V4Text::Fill::Fill(const V4Text& text)
    : english_(text.english()), argument_(Nested{std::make_shared<const V4Text>(text)}) {}

// The empty key is what makes resolved() return the text before it looks for a bundle.
V4Text V4Text::verbatim(std::string text) {
    return V4Text(std::move(text), std::string(), {});
}

// English picks its form now, but both words are kept, because pluralForm builds the table key
// from them.
V4Text::Fill V4Text::pluralOf(std::int64_t count, std::string_view one, std::string_view other) {
    bool single = StatsPlural::englishForm(count) == StatsPlural::Form::one;
    return Fill(std::string(single ? one : other), Plural{count, std::string(one), std::string(other)});
}

V4Text::Fill V4Text::number(std::int64_t value) {
    return Fill(decimal(value, "en_US"), Number{value});
}

V4Text::Fill V4Text::monthIn(platform::Date date, std::string english) {
    return Fill(std::move(english), MonthIn{date});
}

// Walks the format once: "%@ of %@" with the fills "2" and "5" gives the English "2 of 5" and two
// arguments in that order. It reads key_, not english_, so a context has to be added after
// filling; added earlier, its suffix would be copied into the English.
V4Text V4Text::filled(std::vector<Fill> fills) const {
    std::string english;
    std::vector<Argument> arguments;
    std::size_t next = 0;
    for (std::size_t i = 0; i < key_.size(); ++i) {
        if (key_[i] != '%') {
            english += key_[i];
        } else if (key_.compare(i, 2, "%%") == 0) {
            english += '%';
            // Stepping over the second sign keeps "%%@" a percent sign followed by "@", not a
            // place to fill.
            ++i;
        } else if (key_.compare(i, 2, "%@") == 0 && next < fills.size()) {
            english += fills[next].english_;
            arguments.push_back(std::move(fills[next].argument_));
            ++next;
            ++i;
        } else {
            throw std::invalid_argument("a format's places are \"%@\", one for each fill: " + key_);
        }
    }
    // Too few fills end in the throw inside the loop; this check catches the ones left over.
    if (next != fills.size()) {
        throw std::invalid_argument("a format's places are \"%@\", one for each fill: " + key_);
    }
    return V4Text(std::move(english), key_, std::move(arguments));
}

// Only the key changes: "Open" with the context "menu" is looked up as "Open ⟨context: menu⟩",
// while the English fallback stays "Open".
V4Text V4Text::contextual(std::string_view context) const {
    if (context.empty() || context.find('%') != std::string_view::npos) {
        throw std::invalid_argument("an interface text's context is a fixed text without %");
    }
    return V4Text(english_, key_ + " ⟨context: " + std::string(context) + "⟩", arguments_);
}

std::string V4Text::resolved(std::string_view language, const LanguageBundle* given) const {
    std::string code = Localization::languageCode(language);
    if (code == "en" || key_.empty()) {
        return english_;
    }
    // Owns a bundle opened here until the function returns. given only points into it, so this
    // must not move into the block below.
    std::shared_ptr<LanguageBundle> opened;
    if (!given) {
        opened = Localization::interfaceBundle(code);
        given = opened.get();
    }
    if (!given) {
        return english_;
    }
    std::optional<std::string> translation = given->string(key_, "V4");
    if (!translation) {
        return english_;
    }
    // A text without arguments is not treated as a format, so a "%" in its translation is neither
    // checked nor replaced.
    if (arguments_.empty()) {
        return *translation;
    }
    if (!placeholdersFit(*translation, arguments_.size())) {
        return english_;
    }
    std::string locale = Localization::localeIdentifier(code);
    std::vector<FormatArgument> rendered;
    // The rendered list keeps the order of the fills, which is what lets "%2$@" name the second
    // one wherever it stands in the translation.
    for (const Argument& argument : arguments_) {
        std::optional<std::string> text = std::visit(
            [&](const auto& a) -> std::optional<std::string> {
                using A = std::decay_t<decltype(a)>;
                if constexpr (std::is_same_v<A, Text>) {
                    return a.value;
                } else if constexpr (std::is_same_v<A, Plural>) {
                    return pluralForm(a, code, *given);
                } else if constexpr (std::is_same_v<A, Number>) {
                    return decimal(a.value, locale);
                } else if constexpr (std::is_same_v<A, MonthIn>) {
                    return code == "ru" ? StatsLocale::monthInRussian(a.date)
                                        : StatsFormat::monthName(a.date, code);
                } else {
                    // A nested text falls back on its own: if it has no entry, its English goes
                    // into the translated sentence around it.
                    return a.text->resolved(language, given);
                }
            },
            argument);
        if (!text) {
            return english_;
        }
        rendered.emplace_back(std::move(*text));
    }
    return formatString(*translation, rendered);
}

std::string V4Text::resolved() const {
    return resolved(StatsLocale::language());
}

// For two arguments, "%@ / %@" and "%2$@ / %1$@" fit. "%1$@ / %@" mixes the styles, "%1$@ / %1$@"
// repeats one, and a lone "%" at the end is no placeholder, so these fail.
bool V4Text::placeholdersFit(std::string_view translation, std::size_t argumentCount) {
    std::vector<std::size_t> used;
    std::optional<bool> positional;
    for (std::size_t i = 0; i < translation.size(); ++i) {
        if (translation[i] != '%') {
            continue;
        }
        if (i + 1 == translation.size()) {
            return false;
        }
        if (translation[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t digits = i + 1;
        while (digits < translation.size() && translation[digits] >= '0' && translation[digits] <= '9') {
            ++digits;
        }
        bool thisPositional = digits > i + 1;
        if (positional && *positional != thisPositional) {
            return false;
        }
        positional = thisPositional;
        std::size_t at = digits;
        // A sequential placeholder is numbered by its position, so both styles go through the same
        // check at the end.
        std::size_t number = used.size() + 1;
        if (thisPositional) {
            if (at >= translation.size() || translation[at] != '$') {
                return false;
            }
            // On overflow strtoull returns its largest value, so an overlong index fails the check
            // for a run from 1.
            number =
                std::strtoull(std::string(translation.substr(i + 1, digits - i - 1)).c_str(), nullptr, 10);
            if (number < 1) {
                return false;
            }
            ++at;
        }
        if (at >= translation.size() || translation[at] != '@') {
            return false;
        }
        used.push_back(number);
        i = at;
    }
    // Once sorted, the numbers must read 1, 2, 3 and so on: {2, 1} passes, while {1, 1} and {1, 3}
    // stop at the second place.
    std::ranges::sort(used);
    for (std::size_t n = 0; n < used.size(); ++n) {
        if (used[n] != n + 1) {
            return false;
        }
    }
    return used.size() == argumentCount;
}

// The mapping works on the whole string and may lengthen it: "ß" becomes "SS".
std::string uppercasedForInterface(std::string_view text) {
    icu::UnicodeString upper =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    upper.toUpper(icu::Locale(Localization::languageCode(StatsLocale::language()).c_str()));
    std::string out;
    upper.toUTF8String(out);
    return out;
}

} // namespace marlet
