/*
 * Builds the Russian and English rule tables and chooses which of them apply to a dictation. Each
 * profile is built on first use and then shared through pointers. Selection reduces the language
 * setting to a code, compares that code with the script verdict on the text and finally looks the
 * profile up by id; an absent or empty language skips these steps and selects both.
 */
#include "dictation/cleanup/SmartCleanupProfileRegistry.hpp"

#include "delivery/LangGuess.hpp"
#include "layout/RuForms.hpp"
#include "platform/foundation/Text.hpp"

#include <utility>

namespace marlet {

using BacktrackKind = SmartCleanupBacktrackKind;

namespace {

SmartCleanupNumberWords merged(const SmartCleanupNumberWords& cardinals,
                               const SmartCleanupNumberWords& ordinals) {
    SmartCleanupNumberWords all = cardinals;
    all.insert(ordinals.begin(), ordinals.end()); // keeps the cardinal on a shared word
    return all;
}

SmartCleanupProfile makeRussian() {
    auto p = std::make_shared<SmartCleanupLanguageProfile>();
    p->id = {"ru"};
    // The first alternative needs a comma on both sides of "нет", so a plain "нет" inside a
    // sentence is no correction. "точнее" and "вернее" likewise need punctuation before them and a
    // comma after them.
    p->backtrackRules = {
        {{"ru.backtrack.tail"},
         R"((?:,\s*нет\s*,\s*(?:лучше\s*,?\s*)?|[,;—–-]\s*(?:точнее|вернее)\s*,\s*))",
         BacktrackKind::replaceTail},
        {{"ru.backtrack.discard"},
         R"([,;—–-]\s*(?:отмени(?:\s+это)?|забудь(?:\s+это)?)\s*[,;:]?\s*)",
         BacktrackKind::discardClause},
    };
    p->unsafeCorrectionStarts = {"чем", "потому", "что", "если", "когда"};
    // Matches drawn-out and hyphenated forms alike: "э", "эээ", "э-э" and "эмм".
    p->fillerRules = {{{"ru.filler.hesitation"}, "(?:э+(?:-э+)*|эм+)"}};
    // "точка с запятой" stands before "точка", which begins it; a rule for the shorter phrase
    // applied first would leave "с запятой" behind. The comma rule cannot match inside it, because
    // "запятой" and "запятая" differ.
    p->commandRules = {
        {{"ru.command.paragraph"}, R"(новый\s+абзац)", "\n\n"},
        {{"ru.command.line"}, R"((?:новая\s+строка|с\s+новой\s+строки))", "\n"},
        {{"ru.command.question"}, R"(вопросительный\s+знак)", "?"},
        {{"ru.command.exclamation"}, R"(восклицательный\s+знак)", "!"},
        {{"ru.command.colon"}, "двоеточие", ":"},
        {{"ru.command.semicolon"}, R"(точка\s+с\s+запятой)", ";"},
        {{"ru.command.comma"}, "запятая", ","},
        {{"ru.command.period"}, "точка", "."},
    };
    p->listMarkers = {"пункт", "номер", "шаг"};
    p->explicitNumberPrefixes = {"цифрой"};
    // Gender forms are separate keys with one value: "один" and "одна" both give 1. The words run
    // from 0 to 20.
    p->cardinalNumbers = {
        {"ноль", 0},          {"один", 1},          {"одна", 1},         {"два", 2},
        {"две", 2},           {"три", 3},           {"четыре", 4},       {"пять", 5},
        {"шесть", 6},         {"семь", 7},          {"восемь", 8},       {"девять", 9},
        {"десять", 10},       {"одиннадцать", 11},  {"двенадцать", 12},  {"тринадцать", 13},
        {"четырнадцать", 14}, {"пятнадцать", 15},   {"шестнадцать", 16}, {"семнадцать", 17},
        {"восемнадцать", 18}, {"девятнадцать", 19}, {"двадцать", 20},
    };
    // Spellings with "е" and "ё" are listed separately, so both "четвертый" and "четвёртый" give
    // 4.
    p->listOrdinalNumbers = {
        {"первый", 1},    {"первое", 1},    {"первая", 1},    {"второй", 2},   {"второе", 2},
        {"вторая", 2},    {"третий", 3},    {"третье", 3},    {"третья", 3},   {"четвертый", 4},
        {"четвёртый", 4}, {"четвертое", 4}, {"четвёртое", 4}, {"пятый", 5},    {"пятое", 5},
        {"шестой", 6},    {"шестое", 6},    {"седьмой", 7},   {"седьмое", 7},  {"восьмой", 8},
        {"восьмое", 8},   {"девятый", 9},   {"девятое", 9},   {"десятый", 10}, {"десятое", 10},
    };
    // Copies both tables as they stand, so it must follow them; an entry added to either one later
    // would be missing here.
    p->listNumbers = merged(p->cardinalNumbers, p->listOrdinalNumbers);
    p->listDiscourseNumbers = {
        {"во-первых", 1},   {"во-вторых", 2}, {"в-третьих", 3},  {"в-четвертых", 4},
        {"в-четвёртых", 4}, {"в-пятых", 5},   {"в-шестых", 6},   {"в-седьмых", 7},
        {"в-восьмых", 8},   {"в-девятых", 9}, {"в-десятых", 10},
    };
    p->listHeaderCues = {"план", "список", "шаги", "задачи", "пункты", "этапы"};
    p->unitRules = {
        {{"ru.unit.percent"}, "процент(?:а|ов)?", "%", true},
        {{"ru.unit.kilogram"}, "(?:килограмм(?:а|ов)?|кг)", "кг", false},
    };
    return p;
}

SmartCleanupProfile makeEnglish() {
    auto p = std::make_shared<SmartCleanupLanguageProfile>();
    p->id = {"en"};
    p->backtrackRules = {
        {{"en.backtrack.tail"},
         R"([,;—–-]\s*(?:actually|rather|i\s+mean)\s*,?\s*)",
         BacktrackKind::replaceTail},
        {{"en.backtrack.discard"}, R"([,;—–-]\s*scratch\s+that\s*[,;:]?\s*)", BacktrackKind::discardClause},
    };
    p->unsafeCorrectionStarts = {"than", "because", "that", "if", "when"};
    // The last letter may repeat, so "uhhh" and "ummm" match too, while "er" without an "m" does
    // not.
    p->fillerRules = {{{"en.filler.hesitation"}, "(?:uh+|um+|erm+)"}};
    p->commandRules = {
        {{"en.command.paragraph"}, R"(new\s+paragraph)", "\n\n"},
        {{"en.command.line"}, R"(new\s+line)", "\n"},
        {{"en.command.question"}, R"(question\s+mark)", "?"},
        {{"en.command.exclamation"}, R"(exclamation\s+mark)", "!"},
        {{"en.command.colon"}, "colon", ":"},
        {{"en.command.semicolon"}, "semicolon", ";"},
        {{"en.command.comma"}, "comma", ","},
        {{"en.command.period"}, "period", "."},
    };
    p->listMarkers = {"number", "point", "step", "item"};
    // Prefixes are regex fragments: the number stage joins them unescaped. The \s+ here accepts
    // any run of whitespace between the words, and special characters in a new prefix need
    // escaping.
    p->explicitNumberPrefixes = {R"(as\s+a\s+number)"};
    p->cardinalNumbers = {
        {"zero", 0},     {"one", 1},      {"two", 2},        {"three", 3},     {"four", 4},
        {"five", 5},     {"six", 6},      {"seven", 7},      {"eight", 8},     {"nine", 9},
        {"ten", 10},     {"eleven", 11},  {"twelve", 12},    {"thirteen", 13}, {"fourteen", 14},
        {"fifteen", 15}, {"sixteen", 16}, {"seventeen", 17}, {"eighteen", 18}, {"nineteen", 19},
        {"twenty", 20},
    };
    // Kept apart from the cardinals because the number stage builds its pattern from
    // cardinalNumbers alone. With ordinals in that table, the pattern would also match "second
    // hour" as a number with a unit.
    p->listOrdinalNumbers = {
        {"first", 1}, {"second", 2},  {"third", 3},  {"fourth", 4}, {"fifth", 5},
        {"sixth", 6}, {"seventh", 7}, {"eighth", 8}, {"ninth", 9},  {"tenth", 10},
    };
    p->listNumbers = merged(p->cardinalNumbers, p->listOrdinalNumbers);
    p->listDiscourseNumbers = {
        {"firstly", 1}, {"secondly", 2},  {"thirdly", 3},  {"fourthly", 4}, {"fifthly", 5},
        {"sixthly", 6}, {"seventhly", 7}, {"eighthly", 8}, {"ninthly", 9},  {"tenthly", 10},
    };
    p->listHeaderCues = {"plan", "list", "steps", "tasks", "points", "stages"};
    // The third field is the written suffix and the last one says whether it joins the digits:
    // "twenty percent" becomes "20%", "two hours" becomes "2 h".
    p->unitRules = {
        {{"en.unit.percent"}, "percent(?:s)?", "%", true},
        {{"en.unit.kilogram"}, "(?:kilogram(?:s)?|kg)", "kg", false},
        {{"en.unit.minute"}, "minute(?:s)?", "min", false},
        {{"en.unit.hour"}, "hour(?:s)?", "h", false},
    };
    return p;
}

} // namespace

std::string languageCode(std::string_view language) {
    std::string code = platform::Text::lowercased(language);
    // "en-US" and "ru_RU" give "en" and "ru". With no separator the search returns npos, and
    // substr then keeps the whole string.
    code = code.substr(0, code.find_first_of("-_"));
    return code;
}

const SmartCleanupProfile& SmartCleanupProfileRegistry::russian() {
    // Initialised once on the first call, even when several threads arrive together; later calls
    // return the same object, so the reference stays valid while the program runs.
    static const SmartCleanupProfile profile = makeRussian();
    return profile;
}

const SmartCleanupProfile& SmartCleanupProfileRegistry::english() {
    static const SmartCleanupProfile profile = makeEnglish();
    return profile;
}

const SmartCleanupProfiles& SmartCleanupProfileRegistry::all() {
    // The list holds the same shared profiles that russian() and english() return, not second
    // copies of the tables.
    static const SmartCleanupProfiles profiles{russian(), english()};
    return profiles;
}

SmartCleanupProfiles SmartCleanupProfileRegistry::profilesWithID(const SmartCleanupProfiles& profiles,
                                                                 std::string_view code) {
    // Stays empty when no id equals the code. Ids are compared exactly, so the code must already
    // be lower-case and without a region.
    SmartCleanupProfiles matching;
    for (const auto& profile : profiles) {
        if (profile->id.rawValue == code) {
            matching.push_back(profile);
        }
    }
    return matching;
}

SmartCleanupProfiles SmartCleanupProfileRegistry::profilesFor(std::optional<std::string_view> language,
                                                              std::string_view text) {
    if (!language || language->empty()) {
        return all();
    }
    // A code with no built-in profile, such as "de", passes languageFits but finds nothing in the
    // lookup, so it yields no profiles and not all of them.
    std::string code = languageCode(*language);
    if (!languageFits(code, text)) {
        return {};
    }
    return profilesWithID(all(), code);
}

// Only "ru" and "en" are checked against the text. An unknown verdict gives the reported code the
// benefit of the doubt; otherwise the verdict must name the same language, so "en" with a Russian
// verdict is refused.
bool SmartCleanupProfileRegistry::languageFits(std::string_view code, std::string_view text) {
    if (code != "ru" && code != "en") {
        return true;
    }
    switch (LangGuess::verdict(text, RuForms::isOpen())) {
    case LangGuess::Verdict::unknown:
        return true;
    case LangGuess::Verdict::latin:
        return code == "en";
    case LangGuess::Verdict::ru:
        return code == "ru";
    // Any further verdict speaks for neither language and refuses both codes.
    default:
        return false;
    }
}

} // namespace marlet
