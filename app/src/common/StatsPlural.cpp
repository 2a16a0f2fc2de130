/*
 * Chooses the word form that goes with a count. Russian and English have their own rules here, and
 * other languages go through PluralRules, whose categories are reduced to the three forms. The
 * unit words at the end do not use Form: they hand an English pair to V4Text, which resolves the
 * text.
 */
#include "common/StatsPlural.hpp"

#include "common/PluralRules.hpp"
#include "common/StatsLocale.hpp"
#include "common/V4Text.hpp"

namespace marlet::StatsPlural {
namespace {

// |count| without overflow for the smallest integer.
std::uint64_t magnitude(std::int64_t count) {
    // Unsigned subtraction wraps, so -5 gives 5 and the smallest integer gives 2^63, which a
    // signed negation could not hold.
    return count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
}

std::string unitWord(V4Text::Fill plural) {
    // The text is nothing but the placeholder, so what comes back is the word alone.
    return V4Text("%@").filled({std::move(plural)}).resolved();
}

} // namespace

std::string_view rawValue(Form form) {
    switch (form) {
    case Form::one:
        return "one";
    case Form::few:
        return "few";
    case Form::many:
        break;
    }
    return "many";
}

std::optional<Form> parse(std::string_view raw) {
    // Compares against rawValue, so the spellings are kept in one place and parsing follows them.
    for (Form form : {Form::one, Form::few, Form::many}) {
        if (raw == rawValue(form)) {
            return form;
        }
    }
    return std::nullopt;
}

Form russianForm(std::int64_t count) {
    std::uint64_t n = magnitude(count);
    // The teens are tested on the last two digits before the last digit is looked at: 112 ends in
    // 12 and is many, though its final 2 alone would make it few.
    if (n % 100 >= 11 && n % 100 <= 14) {
        return Form::many;
    }
    if (n % 10 == 1) {
        return Form::one;
    }
    if (n % 10 >= 2 && n % 10 <= 4) {
        return Form::few;
    }
    return Form::many;
}

Form englishForm(std::int64_t count) {
    return magnitude(count) == 1 ? Form::one : Form::many;
}

Form form(std::int64_t count, std::string_view language) {
    switch (PluralRules::category(count, language)) {
    case InterfacePlural::Category::one:
        return Form::one;
    case InterfacePlural::Category::few:
        return Form::few;
    // Categories other than one and few fall together into many.
    default:
        return Form::many;
    }
}

Form form(std::int64_t count) {
    return form(count, StatsLocale::language());
}

std::string russian(std::int64_t count, std::string_view one, std::string_view few, std::string_view many) {
    switch (russianForm(count)) {
    case Form::one:
        return std::string(one);
    case Form::few:
        return std::string(few);
    case Form::many:
        break;
    }
    return std::string(many);
}

std::string english(std::int64_t count, std::string_view one, std::string_view other) {
    // Zero takes `other`, since only a magnitude of 1 is the one form; -1 therefore takes `one`.
    return std::string(englishForm(count) == Form::one ? one : other);
}

std::string days(std::int64_t count) {
    return unitWord(V4Text::plural(count, "day", "days"));
}
std::string words(std::int64_t count) {
    return unitWord(V4Text::plural(count, "word", "words"));
}
std::string characters(std::int64_t count) {
    return unitWord(V4Text::plural(count, "character", "characters"));
}
std::string dictations(std::int64_t count) {
    return unitWord(V4Text::plural(count, "dictation", "dictations"));
}
std::string times(std::int64_t count) {
    return unitWord(V4Text::plural(count, "time", "times"));
}
std::string texts(std::int64_t count) {
    return unitWord(V4Text::plural(count, "text", "texts"));
}

} // namespace marlet::StatsPlural
