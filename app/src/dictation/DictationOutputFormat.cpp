/*
 * Applies the two output options to a finished text and builds the set of given names that the
 * case rule consults. `apply` runs the period rule first and hands its result to the case rule in
 * `DictationOutputCase`; a rule that is off returns a plain copy. The name set is generated once,
 * on first use, from lists grouped by ending, each with its own case suffixes. It is stored
 * through `normalizedWord`, the same form the case rule looks up, so the two must change together.
 */
#include "dictation/DictationOutputFormat.hpp"

#include "dictation/DictationOutputCase.hpp"

#include <initializer_list>

namespace marlet::DictationOutputFormat {
namespace {

using Names = std::set<std::string, std::less<>>;
using List = std::initializer_list<std::string_view>;

// Masculine names ending in a consonant.
constexpr std::string_view consonantNames[]{
    "Александр", "Михаил",    "Фёдор",     "Влад",     "Иван",      "Борис",      "Глеб",
    "Денис",     "Егор",      "Кирилл",    "Роман",    "Руслан",    "Максим",     "Артём",
    "Антон",     "Богдан",    "Вадим",     "Виктор",   "Давид",     "Леонид",     "Марат",
    "Олег",      "Станислав", "Степан",    "Тимур",    "Филипп",    "Эдуард",     "Ярослав",
    "Всеволод",  "Герман",    "Владислав", "Вячеслав", "Святослав", "Константин", "Семён",
    "Родион",    "Назар",     "Мирон",     "Марк",     "Ростислав", "Тарас"};
// A name belongs in the list whose ending it has: the list decides which ending is cut and which
// suffixes are added. In a wrong list only the name itself would be stored, without its other
// forms.
constexpr std::string_view shortINames[]{"Алексей",  "Дмитрий", "Николай", "Юрий",    "Андрей",   "Сергей",
                                         "Матвей",   "Тимофей", "Евгений", "Георгий", "Григорий", "Василий",
                                         "Анатолий", "Виталий", "Валерий", "Аркадий", "Геннадий", "Арсений"};
constexpr std::string_view softSignNames[]{"Игорь", "Лазарь", "Эмиль"};
constexpr std::string_view aNames[]{
    "Анна",     "Ольга",     "Наташа",    "Никита",   "Серёжа",   "Елена",   "Ирина",   "Марина", "Светлана",
    "Татьяна",  "Екатерина", "Галина",    "Людмила",  "Лариса",   "Алла",    "Алина",   "Алёна",  "Вероника",
    "Кристина", "Полина",    "Карина",    "Оксана",   "Регина",   "Снежана", "Диана",   "Жанна",  "Инна",
    "Кира",     "Лиза",      "Нина",      "Рита",     "Тамара",   "Эмма",    "Яна",     "Маша",   "Даша",
    "Саша",     "Паша",      "Миша",      "Гриша",    "Лёша",     "Вова",    "Дима",    "Лена",   "Света",
    "Вика",     "Илона",     "Валентина", "Зарина",   "Фатима",   "Амина",   "Ульяна",  "Милана", "Арина",
    "Марта",    "Варвара",   "Василиса",  "Ангелина", "Антонина", "Элина",   "Эльвира", "Инга",   "Лера",
    "Марьяна",  "Зинаида",   "Сабина",    "Агата",    "Кузьма"};
constexpr std::string_view yaNames[]{
    "Мария",   "Наталья", "Илья",  "Таня", "Анастасия", "Виктория", "Юлия", "Дарья",  "Софья", "Ксения",
    "Валерия", "Евгения", "Лидия", "Зоя",  "Майя",      "Олеся",    "Катя", "Настя",  "Женя",  "Ваня",
    "Петя",    "Коля",    "Толя",  "Юля",  "Оля",       "Валя",     "Галя", "Люся",   "Соня",  "Аня",
    "Надя",    "Вася",    "Костя", "Митя", "Федя",      "Лёня",     "Алия", "Таисия", "Эмилия"};
// Names whose stem changes between cases, which the suffix rules would get wrong: "Павел" with "а"
// would give "Павела", not "Павла". Their forms are written out and stored as they stand.
constexpr std::string_view fixedForms[]{"Павел", "Павла",  "Павлу",  "Павлом",  "Павле", "Пётр",  "Петра",
                                        "Петру", "Петром", "Петре",  "Лев",     "Льва",  "Льву",  "Львом",
                                        "Льве",  "Любовь", "Любови", "Любовью", "Мэри",  "Николь"};

// Each form enters the set here, so "Фёдор" is stored as "федор" and is found whether it was
// written with "ё" or "е".
void insert(Names& names, std::string_view form) {
    names.insert(DictationOutputCase::normalizedWord(form));
}

// The name, and its stem (the name without `ending`) with each suffix; the name alone when it
// does not end so.
void insertForms(Names& names, std::string_view name, std::string_view ending, List suffixes) {
    insert(names, name);
    if (!name.ends_with(ending)) {
        return;
    }
    // Sizes are in bytes, and a Cyrillic letter takes two in UTF-8, so the cut uses the size of
    // the ending and not a count of letters.
    const std::string stem(name.substr(0, name.size() - ending.size()));
    for (std::string_view suffix : suffixes) {
        insert(names, stem + std::string(suffix));
    }
}

bool endsWithAnyOf(std::string_view stem, List letters) {
    for (std::string_view letter : letters) {
        if (stem.ends_with(letter)) {
            return true;
        }
    }
    return false;
}

Names buildGivenNames() {
    Names names;
    for (std::string_view name : consonantNames) {
        // Every string ends with the empty string, so the stem is the whole name: "Иван" gives
        // "Ивана", "Ивану", "Иваном" and "Иване".
        insertForms(names, name, "", {"а", "у", "ом", "е"});
    }
    for (std::string_view name : shortINames) {
        // "Дмитрий" has the stem "Дмитри" and gets "Дмитрии", while "Андрей" has "Андре" and gets
        // "Андрее".
        insertForms(names, name, "й", {"я", "ю", "ем", name.ends_with("ий") ? "и" : "е"});
    }
    for (std::string_view name : softSignNames) {
        insertForms(names, name, "ь", {"я", "ю", "ем", "е"});
    }
    for (std::string_view name : aNames) {
        const std::string_view stem = name.substr(0, name.size() - std::string_view("а").size());
        // After these consonants Russian spelling takes "и" and not "ы": "Ольга" gives "Ольги",
        // but "Анна" gives "Анны".
        const bool softStem = endsWithAnyOf(stem, {"г", "к", "х", "ж", "ч", "ш", "щ", "ц"});
        insertForms(names, name, "а", {softStem ? "и" : "ы", "е", "у", "ой", "ою"});
    }
    for (std::string_view name : yaNames) {
        const std::string_view stem = name.substr(0, name.size() - std::string_view("я").size());
        // A stem that itself ends in "и" takes "и" a second time, so "Мария" gives "Марии" where
        // "Таня" gives "Тане". The repeated form is harmless, since the set keeps one copy.
        insertForms(names, name, "я", {"и", stem.ends_with("и") ? "и" : "е", "ю", "ей", "ею"});
    }
    for (std::string_view form : fixedForms) {
        insert(names, form);
    }
    return names;
}

} // namespace

Options Options::load(const platform::Defaults& defaults) {
    // A setting that was never stored reads as off, so both rules are opt-in.
    return {defaults.boolValue(noLeadingCapitalKey).value_or(false),
            defaults.boolValue(noFinalPeriodKey).value_or(false)};
}

Options Options::current() {
    return load(platform::Defaults::standard());
}

const std::set<std::string, std::less<>>& givenNames() {
    // A function-local static is initialised once even when several threads arrive together, and
    // the set is not changed afterwards, so callers may hold the reference.
    static const Names names = buildGivenNames();
    return names;
}

std::string apply(std::string_view text, const Options& options, const KeepCapital& keepCapital) {
    std::string result = applyFinalPeriodOnly(text, options);
    return applyIfEnabled(result, options.noLeadingCapital, keepCapital);
}

std::string applyIfEnabled(std::string_view text, bool lowercaseStarts, const KeepCapital& keepCapital) {
    return lowercaseStarts ? DictationOutputCase::lowercaseSentenceStarts(text, keepCapital)
                           : std::string(text);
}

std::string applyFinalPeriodOnly(std::string_view text, const Options& options) {
    return options.noFinalPeriod ? dropFinalPeriod(text) : std::string(text);
}

std::string dropFinalPeriod(std::string_view text) {
    constexpr std::string_view blanks = " \t";
    // For a text that is empty or all blanks the search gives `npos`, and adding 1 wraps it to 0,
    // so `working` is empty and the text is returned unchanged. A line break is not a blank here,
    // so a period before a final "\n" stays.
    std::string_view working = text.substr(0, text.find_last_not_of(blanks) + 1);
    // Two or more periods at the end are left alone, and the original text comes back with its
    // trailing blanks.
    if (!working.ends_with('.') || working.ends_with("..")) {
        return std::string(text);
    }
    working.remove_suffix(1);
    // Blanks before the period go too: "Привет . " becomes "Привет ." and then "Привет".
    return std::string(working.substr(0, working.find_last_not_of(blanks) + 1));
}

} // namespace marlet::DictationOutputFormat
