/*
 * Maps a count to its plural category in a language, and that category to its position in the
 * language's list. `categories` and `category` branch on the same language codes separately, so a
 * change to one needs its match in the other: a category absent from the list makes
 * `categoryIndex` give 0. Counts below zero follow the rule of their magnitude.
 */
#include "common/PluralRules.hpp"

#include "common/Localization.hpp"
#include "platform/foundation/RawValues.hpp"

#include <algorithm>
#include <cctype>

namespace marlet {
namespace InterfacePlural {
namespace {

constexpr platform::RawValues<Category, 6> names{{{
    {Category::zero, "zero"},
    {Category::one, "one"},
    {Category::two, "two"},
    {Category::few, "few"},
    {Category::many, "many"},
    {Category::other, "other"},
}}};

} // namespace

std::string_view rawValue(Category category) {
    return names.rawValue(category);
}

std::optional<Category> parse(std::string_view raw) {
    return names.parse(raw);
}

} // namespace InterfacePlural

namespace PluralRules {

using InterfacePlural::Category;

namespace {

bool in(long long value, long long low, long long high) {
    return value >= low && value <= high;
}

// Slavic few/many: the last digit 2..4 outside the teens.
bool slavicFew(long long lastDigit, long long lastTwo) {
    // 22 and 104 pass; 12 and 113 end in 2 and 3 but are teens, so they don't.
    return in(lastDigit, 2, 4) && !in(lastTwo, 12, 14);
}

std::string normalized(std::string_view identifier) {
    std::string text(identifier);
    for (char& c : text) {
        // The cast to unsigned char matters because std::tolower is undefined for negative values,
        // which bytes above 127 can be. "pt_BR" becomes "pt-br".
        c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

// The order of each list is part of the result, as `categoryIndex` returns positions in it.
std::vector<Category> categories(std::string_view language) {
    std::string code = Localization::languageCode(language);
    if (code == "ar") {
        return {Category::zero, Category::one, Category::two, Category::few, Category::many, Category::other};
    }
    if (code == "ru" || code == "uk" || code == "pl") {
        return {Category::one, Category::few, Category::many};
    }
    if (code == "fr" || code == "pt" || code == "es" || code == "it") {
        return {Category::one, Category::many, Category::other};
    }
    if (code == "ja" || code == "id" || code == "vi") {
        return {Category::other};
    }
    return {Category::one, Category::other};
}

Category category(long long count, std::string_view language) {
    std::string code = Localization::languageCode(language);
    long long n = count < 0 ? -count : count;
    long long lastDigit = n % 10;
    long long lastTwo = n % 100;
    if (code == "ar") {
        if (n == 0)
            return Category::zero;
        if (n == 1)
            return Category::one;
        if (n == 2)
            return Category::two;
        // From here the last two digits decide: 103 is few and 111 is many, while 100, 101 and 102
        // fall through to other.
        if (in(lastTwo, 3, 10))
            return Category::few;
        if (in(lastTwo, 11, 99))
            return Category::many;
        return Category::other;
    }
    if (code == "ru" || code == "uk") {
        // 21 and 101 are one; 11 is not, and becomes many below because its last digit is outside
        // 2..4.
        if (lastDigit == 1 && lastTwo != 11)
            return Category::one;
        return slavicFew(lastDigit, lastTwo) ? Category::few : Category::many;
    }
    if (code == "pl") {
        // The whole number is compared here, not its last digit: 21 is many in Polish but one in
        // Russian.
        if (n == 1)
            return Category::one;
        return slavicFew(lastDigit, lastTwo) ? Category::few : Category::many;
    }
    if (code == "ja" || code == "id" || code == "vi") {
        return Category::other;
    }
    if (code == "fr" || code == "pt" || code == "es" || code == "it") {
        // Zero is excluded because 0 % 1000000 is also 0. 2000000 is many, 1500000 is not.
        if (n != 0 && n % 1000000 == 0)
            return Category::many;
        // French counts 0 as one, along with 1.
        if (code == "fr")
            return n < 2 ? Category::one : Category::other;
        if (code == "pt" && n == 0) {
            // Zero depends on the region, which `code` no longer carries, so the full identifier
            // is examined: "pt_BR" gives one, plain "pt" gives other.
            return normalized(language).starts_with("pt-br") ? Category::one : Category::other;
        }
        return n == 1 ? Category::one : Category::other;
    }
    return n == 1 ? Category::one : Category::other;
}

int categoryIndex(long long count, std::string_view language) {
    auto list = categories(language);
    auto it = std::ranges::find(list, category(count, language));
    // Russian 5 is many, the third entry of one, few, many, so the index is 2.
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

} // namespace PluralRules
} // namespace marlet
