#include "platform/foundation/NumberWords.hpp"

#include <algorithm>
#include <memory>
#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>
#include <unicode/rbnf.h>
#include <unicode/strenum.h>
#include <unicode/uchar.h>
#include <unicode/ucurr.h>
#include <unicode/uenum.h>
#include <unicode/unistr.h>

namespace marlet::platform::NumberWords {
namespace {

std::string utf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

void add(std::vector<std::string>& words, std::string word) {
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
}

std::vector<std::string> once(std::vector<std::string> words) {
    std::ranges::sort(words);
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

// The text of a formatted number without the number itself: what stands around the digits.
std::string withoutNumber(const icu::UnicodeString& formatted) {
    icu::UnicodeString rest;
    for (int32_t i = 0; i < formatted.length(); ++i) {
        const char16_t unit = formatted.charAt(i);
        if (!u_isdigit(unit) && unit != u'.' && unit != u',' && unit != u'\u00a0' && unit != u'\u202f') {
            rest.append(unit);
        }
    }
    return utf8(rest.trim());
}

// One number of each plural category of the locale: ICU's own sample of the category.
std::vector<double> pluralSamples(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(locale, status));
    std::vector<double> samples = {1, 2, 5};
    if (U_FAILURE(status) || !rules) {
        return samples;
    }
    std::unique_ptr<icu::StringEnumeration> keywords(rules->getKeywords(status));
    while (U_SUCCESS(status) && keywords) {
        const icu::UnicodeString* keyword = keywords->snext(status);
        if (!keyword) {
            break;
        }
        double found[4];
        const int32_t count = rules->getSamples(*keyword, found, 4, status);
        for (int32_t i = 0; i < count && U_SUCCESS(status); ++i) {
            if (std::ranges::find(samples, found[i]) == samples.end()) {
                samples.push_back(found[i]);
            }
        }
    }
    return samples;
}

} // namespace

std::vector<std::string> spelledNumbers(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::RuleBasedNumberFormat spellout(icu::URBNF_SPELLOUT, icu::Locale(locale.c_str()), status);
    std::vector<std::string> words;
    if (U_FAILURE(status)) {
        return words;
    }
    std::vector<int32_t> numbers;
    for (int32_t n = 0; n <= 20; ++n) {
        numbers.push_back(n);
    }
    for (int32_t n = 30; n <= 100; n += 10) {
        numbers.push_back(n);
    }
    for (int32_t set = 0; set < spellout.getNumberOfRuleSetNames(); ++set) {
        const icu::UnicodeString name = spellout.getRuleSetName(set);
        if (name.indexOf(u"cardinal") < 0) {
            continue;
        }
        for (const int32_t n : numbers) {
            icu::UnicodeString text;
            status = U_ZERO_ERROR;
            icu::FieldPosition position;
            spellout.format(n, name, text, position, status);
            if (U_SUCCESS(status)) {
                add(words, utf8(text));
            }
        }
    }
    return once(std::move(words));
}

std::vector<std::string> durationUnits(const std::string& locale) {
    const icu::Locale where(locale.c_str());
    const icu::MeasureUnit units[] = {icu::MeasureUnit::getSecond(), icu::MeasureUnit::getMinute(),
                                      icu::MeasureUnit::getHour(),   icu::MeasureUnit::getDay(),
                                      icu::MeasureUnit::getWeek(),   icu::MeasureUnit::getMonth(),
                                      icu::MeasureUnit::getYear()};
    const UNumberUnitWidth widths[] = {UNUM_UNIT_WIDTH_FULL_NAME, UNUM_UNIT_WIDTH_SHORT};
    std::vector<std::string> words;
    for (const double sample : pluralSamples(where)) {
        for (const auto& unit : units) {
            for (const auto width : widths) {
                UErrorCode status = U_ZERO_ERROR;
                const auto formatted = icu::number::NumberFormatter::withLocale(where)
                                           .unit(unit)
                                           .unitWidth(width)
                                           .formatDouble(sample, status)
                                           .toString(status);
                if (U_SUCCESS(status)) {
                    add(words, withoutNumber(formatted));
                }
            }
        }
    }
    return once(std::move(words));
}

std::vector<std::string> currencies(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    UEnumeration* codes = ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &status);
    std::vector<std::string> words;
    if (U_FAILURE(status)) {
        return words;
    }
    const icu::Locale where(locale.c_str());
    std::vector<std::string> plurals;
    {
        std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(where, status));
        std::unique_ptr<icu::StringEnumeration> keywords(rules ? rules->getKeywords(status) : nullptr);
        while (U_SUCCESS(status) && keywords) {
            const char* keyword = keywords->next(nullptr, status);
            if (!keyword) {
                break;
            }
            plurals.emplace_back(keyword);
        }
    }
    for (const char* code = uenum_next(codes, nullptr, &status); code && U_SUCCESS(status);
         code = uenum_next(codes, nullptr, &status)) {
        add(words, code);
        icu::UnicodeString iso(code);
        UBool isChoice = false;
        int32_t length = 0;
        UErrorCode nameStatus = U_ZERO_ERROR;
        const char16_t* symbol = ucurr_getName(iso.getTerminatedBuffer(), locale.c_str(), UCURR_SYMBOL_NAME,
                                               &isChoice, &length, &nameStatus);
        if (U_SUCCESS(nameStatus) && symbol) {
            add(words, utf8(icu::UnicodeString(symbol, length)));
        }
        for (const auto& plural : plurals) {
            nameStatus = U_ZERO_ERROR;
            const char16_t* name = ucurr_getPluralName(iso.getTerminatedBuffer(), locale.c_str(), &isChoice,
                                                       plural.c_str(), &length, &nameStatus);
            if (U_SUCCESS(nameStatus) && name) {
                add(words, utf8(icu::UnicodeString(name, length)));
            }
        }
    }
    uenum_close(codes);
    return once(std::move(words));
}

} // namespace marlet::platform::NumberWords
