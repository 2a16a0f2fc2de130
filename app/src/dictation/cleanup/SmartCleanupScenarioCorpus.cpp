/*
 * Builds pairs of dictated text and the exact cleaned text expected from it, in Russian and
 * English. Handwritten pairs and sentences that must come back unchanged form one group; a second
 * is multiplied out of the language tables, crossing headers with marker patterns and separators,
 * or with ways of writing digits. Both groups are rebuilt on each call in a fixed order, so ids
 * and positions repeat from run to run. Variants of confirmed corrections are derived separately,
 * from the list a caller passes in. The only state is constant tables, so the functions can be
 * called in any order.
 */
#include "dictation/cleanup/SmartCleanupScenarioCorpus.hpp"

#include "platform/foundation/Text.hpp"

#include <array>
#include <set>

namespace marlet {

using Case = SmartCleanupScenarioCase;
using Origin = SmartCleanupScenarioOrigin;
using Skill = SmartCleanupSkillID;
using Pattern = SmartCleanupScenarioCorpus::Pattern;

namespace {

// Holds the texts as plain literals; builtInScenarios() turns them into cases and adds the clean
// mode and built-in origin that all of them share.
struct Written {
    const char* id;
    const char* input;
    const char* expected;
    std::vector<Skill> skills;
};

// The table is built on the first call and returned by reference, so iterating it copies nothing.
// In the expected texts the spoken marker gives way to a number, a comma after the header becomes
// a colon, and a header that ends with a full stop keeps it: "План, пункт 1, сделать много" turns
// into "План:" and, on the next line, "1. сделать много".
const std::vector<Written>& writtenScenarios() {
    static const std::vector<Written> scenarios{
        {"ru.user.marker-number",
         "План, пункт 1, сделать много, пункт 2, проверить, пункт 3, заработать кучу денег.",
         "План:\n1. сделать много\n2. проверить\n3. заработать кучу денег.",
         {Skill::markerNumber}},
        {"ru.user.ordinal-marker-bare",
         "Давай запишем план. Первый пункт – проверить работу Marlet. Второй пункт – перезапустить его. "
         "Третий – "
         "заработать денег.",
         "Давай запишем план.\n1. проверить работу Marlet.\n2. перезапустить его.\n3. заработать денег.",
         {Skill::ordinalMarker, Skill::bareContinuation}},
        {"ru.user.single-marker-bare-no-delimiters",
         "Давай напишем план. Первый пункт протестировать, второй зарелизить, третий заработать.",
         "Давай напишем план.\n1. протестировать\n2. зарелизить\n3. заработать.",
         {Skill::ordinalMarker, Skill::bareContinuation}},
        {"en.ordinal-marker-bare",
         "Plan. First point — check the build. Second point — restart it. Third — ship.",
         "Plan.\n1. check the build.\n2. restart it.\n3. ship.",
         {Skill::ordinalMarker, Skill::bareContinuation}},
        {"ru.discourse",
         "План, во-первых, проверить, во-вторых, перезапустить, в-третьих, заработать.",
         "План:\n1. проверить\n2. перезапустить\n3. заработать.",
         {Skill::discourse}},
        {"ru.user.numeric-markers",
         "Давай запишем план. 1. Проверить работу, 2. Перезапустить, 3. Заработать.",
         "Давай запишем план.\n1. Проверить работу\n2. Перезапустить\n3. Заработать.",
         {Skill::numericMarker}},
        {"ru.user.numeric-markers-collapsed",
         "Давай напишем план:1. протестировать2. зарелизить3. заработать",
         "Давай напишем план:\n1. протестировать\n2. зарелизить\n3. заработать",
         {Skill::numericMarker}},
    };
    return scenarios;
}

// Sentences that mention markers, ordinals or numbers without dictating a list.
constexpr std::array<const char*, 25> negativeSentences{
    "Нам нужен пункт 1 договора.",
    "Первый пункт договора связан со вторым пунктом приложения.",
    "Сначала проверь первый документ, затем второй документ.",
    "Он занял первое место, а коллега второе место.",
    "Версии 1.2 и 2.3 остаются совместимыми.",
    "Открой раздел номер один.",
    "Проверим первый пункт позже.",
    "Первый пользователь открыл второй документ.",
    "The first point of the contract references the second section.",
    "Check the first document and then the second document.",
    "Version 1.2 works with version 2.3.",
    "Open item one.",
    "The first user opened the second document.",
    "This is the first point we discussed.",
    "Пункт один договора и пять процентов комиссии.",
    "Номер один — это просто рейтинг.",
    "Step one is mentioned without a second step.",
    "Firstly is a word we are discussing.",
    "Во-первых — это вводное слово без продолжения списка.",
    "Третий — единственное порядковое слово в предложении.",
    "Модель 1. Работает с моделью 2. Хорошо.",
    "Файлы report1.txt и report2.txt лежат рядом.",
    "Температура выросла с 1.5 до 2.0 градуса.",
    "В 1. Главе упомянута 2. Версия документа.",
    "Первый документ связан со вторым документом и третьим документом.",
};

// Each pattern's markers pair with `items` by index, so marker 0 introduces item 0.
struct LanguageTable {
    std::string code;
    std::array<std::string, 3> headers;
    std::array<std::string, 3> items;
    // Pattern ids must differ within one language, because the pattern id is what tells two cases
    // with the same header and separator apart.
    std::vector<Pattern> patterns;
};

// Three headers, eight patterns and five separators give 3 × 8 × 5 = 120 list cases per language.
// One more pattern therefore adds 15 cases to its language, and the total noted in the header
// changes with it.
const std::array<LanguageTable, 2>& languageTables() {
    static const std::array<LanguageTable, 2> tables{{
        {"ru",
         {"План", "Задачи", "Шаги"},
         {"проверить сборку", "перезапустить приложение", "зафиксировать результат"},
         {
             {"marker-digits", {"пункт 1", "пункт 2", "пункт 3"}, {Skill::markerNumber}},
             {"marker-words", {"пункт один", "пункт два", "пункт три"}, {Skill::markerNumber}},
             {"steps", {"шаг один", "шаг два", "шаг три"}, {Skill::markerNumber}},
             {"ordinal-marker", {"первый пункт", "второй пункт", "третий пункт"}, {Skill::ordinalMarker}},
             {"ordinal-marker-bare",
              {"первый пункт", "второй пункт", "третий"},
              {Skill::ordinalMarker, Skill::bareContinuation}},
             {"single-marker-bare",
              {"первый пункт", "второй", "третий"},
              {Skill::ordinalMarker, Skill::bareContinuation}},
             {"bare-ordinals", {"первый", "второй", "третий"}, {Skill::bareContinuation}},
             {"discourse", {"во-первых", "во-вторых", "в-третьих"}, {Skill::discourse}},
         }},
        {"en",
         {"Plan", "Tasks", "Steps"},
         {"check the build", "restart the application", "record the result"},
         {
             {"marker-digits", {"number 1", "number 2", "number 3"}, {Skill::markerNumber}},
             {"marker-words", {"number one", "number two", "number three"}, {Skill::markerNumber}},
             {"steps", {"step one", "step two", "step three"}, {Skill::markerNumber}},
             {"ordinal-marker", {"first point", "second point", "third point"}, {Skill::ordinalMarker}},
             {"ordinal-marker-bare",
              {"first point", "second point", "third"},
              {Skill::ordinalMarker, Skill::bareContinuation}},
             {"single-marker-bare",
              {"first point", "second", "third"},
              {Skill::ordinalMarker, Skill::bareContinuation}},
             {"bare-ordinals", {"first", "second", "third"}, {Skill::bareContinuation}},
             {"discourse", {"firstly", "secondly", "thirdly"}, {Skill::discourse}},
         }},
    }};
    return tables;
}

// What stands between a marker and its item.
constexpr std::array<std::string_view, 5> separators{", ", " — ", ": ", "; ", ". "};

// Numbers the items from 1 and puts `itemEnd` after each: items a, b, c with "." give the lines
// "1. a.", "2. b." and "3. c.".
std::string numberedLines(const std::array<std::string, 3>& items, std::string_view itemEnd) {
    std::string lines;
    for (std::size_t k = 0; k < items.size(); ++k) {
        // The break goes before every line but the first, so the result has no trailing newline
        // and a caller can append a closing full stop directly.
        lines += (k == 0 ? "" : "\n") + std::to_string(k + 1) + ". " + items[k] + std::string(itemEnd);
    }
    return lines;
}

// Speaks the same three items in every combination of header, pattern and separator, while the
// expected text depends on the header alone. For example, en.generated.steps.t0.d1 reads "Plan,
// step one — check the build, step two — restart the application, step three — record the result."
// and expects "Plan:" followed by three numbered lines.
void addListScenarios(std::vector<Case>& out, const LanguageTable& table) {
    for (std::size_t t = 0; t < table.headers.size(); ++t) {
        const std::string& header = table.headers[t];
        for (const auto& pattern : table.patterns) {
            for (std::size_t d = 0; d < separators.size(); ++d) {
                std::string input = header;
                // The bound keeps both index reads in range, but the expected text still lists all
                // three items, so a pattern needs three markers for its input and output to agree.
                for (std::size_t k = 0; k < std::min(pattern.markers.size(), table.items.size()); ++k) {
                    input += ", " + pattern.markers[k] + std::string(separators[d]) + table.items[k];
                }
                // The numbers after t and d are table indexes; reordering headers or separators
                // moves existing ids to other texts.
                out.push_back({table.code + ".generated." + pattern.id + ".t" + std::to_string(t) + ".d" +
                                   std::to_string(d),
                               input + ".", header + ":\n" + numberedLines(table.items, "") + ".",
                               SmartCleanupMode::clean, Origin::generated, pattern.skills});
            }
        }
    }
}

// Writes digits into the text instead of spoken markers, so these cases exercise the numeric
// marker skill alone. Five forms for three headers give 15 cases per language.
void addNumericScenarios(std::vector<Case>& out, const LanguageTable& table) {
    const auto& [a, b, c] = table.items;
    for (std::size_t t = 0; t < table.headers.size(); ++t) {
        const std::string& h = table.headers[t];
        const std::string body = numberedLines(table.items, "") + ".";
        // The first four forms expect the same text however tightly the digits are glued on:
        // "Plan:1.check the build2.restart the application3.record the result." must still become
        // three lines with a space after each number. In the last form the header and the items
        // are sentences of their own, so their full stops all stay.
        const std::array<std::array<std::string, 3>, 5> forms{{
            {"spaced", h + ": 1. " + a + ", 2. " + b + ", 3. " + c + ".", h + ":\n" + body},
            {"collapsed", h + ":1. " + a + "2. " + b + "3. " + c + ".", h + ":\n" + body},
            {"tight", h + ":1." + a + "2." + b + "3." + c + ".", h + ":\n" + body},
            {"parentheses", h + ", 1) " + a + ", 2) " + b + ", 3) " + c + ".", h + ":\n" + body},
            {"sentence-header", h + ". 1. " + a + ". 2. " + b + ". 3. " + c + ".",
             h + ".\n" + numberedLines(table.items, ".")},
        }};
        for (const auto& [form, input, expected] : forms) {
            out.push_back({table.code + ".generated.numeric." + form + ".t" + std::to_string(t),
                           input,
                           expected,
                           SmartCleanupMode::clean,
                           Origin::generated,
                           {Skill::numericMarker}});
        }
    }
}

// `from` must not be empty: an empty pattern matches at every position and the loop would not end.
std::string replacingAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, which matters when `to` contains `from`.
    // Widening ", " to ",  " in "a, b" matches at 1 and goes on from 4, so the new comma and space
    // are not matched again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Turns both en and em dashes into `dash`, so a text that mixes them comes out uniform. Hyphens
// already in the text are left alone.
std::string withDashes(const std::string& text, std::string_view dash) {
    return replacingAll(replacingAll(text, "–", dash), "—", dash);
}

// Just these three marks count; a text ending in a closing quote or bracket is not treated as a
// finished sentence.
bool endsSentence(std::string_view text) {
    std::string last = platform::Text::lastGrapheme(text);
    return last == "." || last == "!" || last == "?";
}

// Cuts by the byte length of the last grapheme, so a multi-byte character is removed whole. One
// character goes, not a run: "Really?!" becomes "Really?".
std::string withoutLastCharacter(std::string_view text) {
    std::string last = platform::Text::lastGrapheme(text);
    return std::string(text.substr(0, text.size() - last.size()));
}

} // namespace

std::vector<Case> SmartCleanupScenarioCorpus::builtInScenarios() {
    std::vector<Case> out;
    for (const auto& written : writtenScenarios()) {
        out.push_back({written.id, written.input, written.expected, SmartCleanupMode::clean, Origin::builtIn,
                       written.skills});
    }
    // Input and expected text are the same, which makes any change a failure. The empty skill list
    // means these cases add nothing to skill coverage. Ids run from negative.0 to negative.24 by
    // position, so a sentence inserted in the middle renumbers those after it.
    for (std::size_t i = 0; i < negativeSentences.size(); ++i) {
        out.push_back({"negative." + std::to_string(i),
                       negativeSentences[i],
                       negativeSentences[i],
                       SmartCleanupMode::clean,
                       Origin::builtIn,
                       {}});
    }
    return out;
}

// Two passes over the tables put all 240 list cases ahead of the 30 numeric ones, instead of
// grouping them by language.
std::vector<Case> SmartCleanupScenarioCorpus::generatedScenarios() {
    std::vector<Case> out;
    for (const auto& table : languageTables()) {
        addListScenarios(out, table);
    }
    for (const auto& table : languageTables()) {
        addNumericScenarios(out, table);
    }
    return out;
}

std::vector<Case> SmartCleanupScenarioCorpus::protectedScenarios() {
    std::vector<Case> all = builtInScenarios();
    auto generated = generatedScenarios();
    all.insert(all.end(), generated.begin(), generated.end());
    return all;
}

// Returns the variants without their sources, at most five for each, so a caller that wants both
// must join the lists itself.
std::vector<Case> SmartCleanupScenarioCorpus::confirmedVariants(const std::vector<Case>& scenarios) {
    std::vector<Case> out;
    for (const auto& source : scenarios) {
        // Variants are marked as generated, so passing them back in yields no variants of
        // variants.
        if (source.origin != Origin::confirmedCorrection) {
            continue;
        }
        // The dash variants change input and expected text alike, since a dash may survive
        // cleaning. The spacing variant doubles spaces in the input only: the extra spaces must
        // not show in the result.
        std::vector<std::array<std::string, 3>> candidates{
            {"en-dash", withDashes(source.input, "–"), withDashes(source.expected, "–")},
            {"em-dash", withDashes(source.input, "—"), withDashes(source.expected, "—")},
            {"hyphen", withDashes(source.input, "-"), withDashes(source.expected, "-")},
            {"spacing",
             replacingAll(replacingAll(replacingAll(source.input, ", ", ",  "), " – ", "  –  "), " — ",
                          "  —  "),
             source.expected},
        };
        // Both texts must end a sentence; otherwise removing one character from each could cut a
        // letter from one of them.
        if (endsSentence(source.input) && endsSentence(source.expected)) {
            candidates.push_back({"no-terminal-punctuation", withoutLastCharacter(source.input),
                                  withoutLastCharacter(source.expected)});
        }
        // Declared inside the loop, so duplicates are dropped per source and two corrections may
        // still yield the same variant text.
        std::set<std::string> seen;
        for (auto& [name, input, expected] : candidates) {
            bool unchanged = input == source.input && expected == source.expected;
            // A source without dashes equals its three dash variants, which are skipped here. The
            // zero byte in the key marks where the input ends, so "ab" with "c" and "a" with "bc"
            // stay different.
            if (unchanged || !seen.insert(input + '\0' + expected).second) {
                continue;
            }
            out.push_back({source.id + ".generated." + name, std::move(input), std::move(expected),
                           source.mode, Origin::generated, source.requiredSkills});
        }
    }
    return out;
}

} // namespace marlet
