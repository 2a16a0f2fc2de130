#include "platform/vision/ScriptLookAlikes.hpp"

#include "platform/foundation/Text.hpp"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <unicode/uchar.h>
#include <vector>

namespace marlet::platform {
namespace {

// In the readings, "[x]" marks the look-alike letters read in Cyrillic; the fixture writes them as
// they came: т е о с а р у х and the capitals.
std::string cyrillic(std::string text) {
    const std::vector<std::pair<std::string, std::string>> marks{
        {"[m]", "т"}, {"[e]", "е"}, {"[o]", "о"}, {"[c]", "с"}, {"[a]", "а"}, {"[p]", "р"}, {"[y]", "у"},
        {"[x]", "х"}, {"[O]", "О"}, {"[K]", "К"}, {"[H]", "Н"}, {"[T]", "Т"}, {"[E]", "Е"}};
    for (const auto& [mark, letter] : marks) {
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
            text.replace(at, mark.size(), letter);
        }
    }
    return text;
}

// The dictionaries these readings are settled with: a few words of English and of the Cyrillic
// languages (Russian and Ukrainian), in lower case; no other script's languages can tell.
std::optional<bool> knownWord(std::string_view word, std::string_view script) {
    static const std::set<std::string, std::less<>> english{"ok", "pop",  "cop", "me",    "max",
                                                            "hp", "text", "mop", "agenda"};
    static const std::set<std::string, std::less<>> russian{"те",    "сто",   "сор", "ох",    "мах",
                                                            "сорок", "сухое", "мор", "місто", "сік"};
    const std::string lower = Text::lowercased(word);
    if (script == "Latn") {
        return english.contains(lower);
    }
    if (script == "Cyrl") {
        return russian.contains(lower);
    }
    return std::nullopt;
}

std::vector<std::string> settled(const std::vector<std::string>& lines) {
    return ScriptLookAlikes::settled(lines, knownWord);
}

// A reading of one or more lines and what it is settled to with the dictionaries above.
struct Reading {
    const char* what;
    std::vector<std::string> read;
    std::vector<std::string> settled;
};

void expectSettled(const std::vector<Reading>& cases) {
    for (const Reading& c : cases) {
        EXPECT_EQ(settled(c.read), c.settled) << c.what;
    }
}

// A line and what it is settled to with the dictionaries given.
struct WithDictionary {
    const char* what;
    std::string read;
    std::string settled;
    ScriptLookAlikes::WordTest words = knownWord;
};

void expectSettled(const std::vector<WithDictionary>& cases) {
    for (const WithDictionary& c : cases) {
        EXPECT_EQ(ScriptLookAlikes::settled({c.read}, c.words), std::vector<std::string>{c.settled})
            << c.what;
    }
}

TEST(ScriptLookAlikes, EachWordTakesOneScriptFromItsLettersItsLineOrTheReading) {
    const std::vector<Reading> cases{
        {"a word in both readings among Latin words takes its line's script, in a reading mostly Russian",
         {"Привет, коллеги, вот счёт", cyrillic("send [m][e] the agenda")},
         {"Привет, коллеги, вот счёт", "send me the agenda"}},
        {"look-alikes alone among Latin words that are no Russian word",
         {"Привет, коллеги, вот счёт", cyrillic("call [p][o][p] now")},
         {"Привет, коллеги, вот счёт", "call pop now"}},
        {"a Russian line of look-alike words", {"Мы все ждали сто лет"}, {"Мы все ждали сто лет"}},
        {"a Latin look-alike word in a Russian line", {"Купи молоко и cахар"}, {"Купи молоко и сахар"}},
        {"a word's own Latin letters", {cyrillic("h[e]llo, w[o]rld")}, {"hello, world"}},
        {"a word's own Cyrillic letters", {"Привeт, мир"}, {"Привет, мир"}},
        {"capitals", {cyrillic("Reply [O][K] to the [H][O][T][E]L")}, {"Reply OK to the HOTEL"}},
        {"digits and signs stay",
         {cyrillic("Invoice 4821 due 17.03, [c][a]ll +7")},
         {"Invoice 4821 due 17.03, call +7"}},
        {"a line of look-alikes alone takes the reading's script",
         {"Счёт оплачен", "все", "cmo"},
         {"Счёт оплачен", "все", "сто"}},
        {"... the English one too", {"Please send the file", "рор"}, {"Please send the file", "pop"}},
        {"... but a word of its own language stays",
         {"Please send the file", "сор"},
         {"Please send the file", "сор"}},
        {"a mixed word is written where it is a word",
         {"cтo", cyrillic("[c][m]o"), "oх"},
         {"сто", "сто", "ох"}},
        {"a word of both scripts' own letters keeps them, its look-alikes go with the majority",
         {"Zдравствуйтe"},
         {"Zдравствуйте"}},
        {"other scripts pass", {"Καλημέρα ομάδα"}, {"Καλημέρα ομάδα"}},
    };
    expectSettled(cases);
}

// Lines as the recogniser gives them, with the Cyrillic italics and small capitals it reads for Latin
// letters and the look-alikes Unicode lists beyond the old pairs; each is sent as a person reads it.
TEST(ScriptLookAlikes, OCRdLinesAreSentAsAPersonReadsThem) {
    struct Case {
        const char* what;
        std::string read;
        std::string settled;
    };
    const Case cases[] = {
        {"italic п", "Please seпd the file", "Please send the file"},
        {"italic и, in a word of no letter of its own", "thank yoи", "thank you"},
        {"italic д", "the aдenda is ready", "the agenda is ready"},
        {"small-capital к", "please checк it", "please check it"},
        {"small-capital н", "нello world", "hello world"},
        {"small-capital м", "send it to мe", "send it to me"},
        {"small-capital в", "the вest way", "the best way"},
        {"small-capital ь", "a ьig deal", "a big deal"},
        {"З for 3", "Meeting at З pm in room 2З", "Meeting at 3 pm in room 23"},
        {"Cyrillic і and ј", "open the fіle for a јob", "open the file for a job"},
        {"capital І", "Іt works", "It works"},
        {"г read for r", "the гeport", "the report"},
        {"a Latin look-alike in a Russian word", "Напиши мне пpивет", "Напиши мне привет"},
        {"a Latin r in a Russian line", "С новым rодом", "С новым годом"},
        {"a Russian line with a Latin look-alike", "Отправь отчёт дo пятницы", "Отправь отчёт до пятницы"},
        {"a letter only Russian has stays in a Latin word", "helloж", "helloж"},
        {"an English word of shapes stays among Russian ones", "Привет human", "Привет human"},
        {"English words that look Russian stay English", "Я приду home, он сказал can you help",
         "Я приду home, он сказал can you help"},
        {"a Russian word of look-alikes keeps its neighbour's script", "Мне нужно the report",
         "Мне нужно the report"},
        {"a Russian word of shapes stays among English ones", "Hello мир", "Hello мир"},
        {"б in a word is a letter", "Спасибо, thank you", "Спасибо, thank you"},
        {"a Russian suffix to a number stays", "кв. 12б", "кв. 12б"},
        {"a one-letter Russian word of a shape stays", "Zoom в 15:00", "Zoom в 15:00"},
        // The shapes go one way: n, g, k and b are English letters the Russian reading has none for.
        {"n among Russian words", "Он сказал can", "Он сказал can"},
        {"g among Russian words", "Он сказал gap", "Он сказал gap"},
        {"k among Russian words", "Он сказал okay", "Он сказал okay"},
        {"b among Russian words", "Он сказал bye", "Он сказал bye"},
        {"the nearest decided word, also the first of the line", "Скажи те ox thanks", "Скажи те ox thanks"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settled({c.read}), std::vector<std::string>{c.settled}) << c.what;
    }
}

// Words of English, with each letter of the alphabet in one of them.
const std::vector<std::string> englishWords = {"the",   "quick", "brown", "fox",
                                               "jumps", "over",  "lazy",  "dog"};
const std::string englishLine = "Please check the quick brown fox jumps over the lazy dog";

std::string skeleton(char32_t c) {
    return Text::confusableSkeleton(Text::fromCodePoint(c));
}

const std::string russianLine = "Съешь же ещё этих мягких французских булок да выпей чаю";

// A letter as the recogniser may read it: a letter, or a number form that looks like one letter.
bool readsAsLetter(char32_t c) {
    if (Text::isLetter(c)) {
        return true;
    }
    const auto skeletonPoints = Text::codePoints(skeleton(c));
    return u_charType(static_cast<UChar32>(c)) == U_LETTER_NUMBER && skeletonPoints.size() == 1 &&
           Text::isLetter(skeletonPoints.front());
}

// Every letter of another script (and every number form) that Unicode's confusables take for a letter
// of an alphabet, as ICU's data has them: of the same case, or of either for a letter without case;
// the letter of the alphabet it stands for.
std::map<char32_t, char32_t> foreignTwinsOf(std::u32string_view alphabet, std::string_view alphabetScript) {
    std::map<std::pair<std::string, bool>, char32_t> own;
    for (char32_t c : alphabet) {
        own.emplace(std::pair(skeleton(c), Text::isUppercase(c)), c);
    }
    std::map<char32_t, char32_t> twins;
    for (char32_t c = 0x80; c <= 0x1FFFF; ++c) {
        const std::string_view script = Text::scriptCode(c);
        const bool numberForm = !Text::isLetter(c) && readsAsLetter(c);
        if (!readsAsLetter(c) || (script == alphabetScript && !numberForm) || script == "Zyyy" ||
            script == "Zinh") {
            continue;
        }
        const bool caseless = !Text::isUppercase(c) && !Text::isLowercase(c);
        for (bool upper : {Text::isUppercase(c), !Text::isUppercase(c)}) {
            const auto found = own.find(std::pair(skeleton(c), upper));
            if (found != own.end() && (upper == Text::isUppercase(c) || caseless)) {
                twins.emplace(c, found->second);
                break;
            }
        }
    }
    return twins;
}

std::string replacedFirst(std::string text, char32_t letter, char32_t by) {
    const std::string from = Text::fromCodePoint(letter);
    const auto at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), Text::fromCodePoint(by));
}

// Whatever script a look-alike comes from, the number forms among them, a letter of it among English
// words is the English letter and among Russian words the Russian one: a row for every letter ICU's
// confusables give a twin of an English or a Russian letter.
TEST(ScriptLookAlikes, ALookAlikeOfAnyScriptAmongEnglishOrRussianWordsIsTheirLetter) {
    struct Target {
        const char* script;
        std::u32string alphabet;
        std::string line;
        std::vector<const char*> among; // scripts ICU's data must give twins from
    };
    const Target targets[] = {
        {"Latn",
         U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
         englishLine,
         {"Cyrl", "Grek", "Armn", "Cher", "Lisu", "Cans", "Copt", "Latn"}},
        {"Cyrl", Text::alphabet("Cyrl"), russianLine, {"Latn", "Grek", "Copt", "Cher"}},
    };
    for (const Target& target : targets) {
        std::set<std::string> scripts;
        for (const auto& [foreign, letter] : foreignTwinsOf(target.alphabet, target.script)) {
            const std::string line = Text::isUppercase(letter) ? Text::uppercased(target.line) : target.line;
            const std::string planted = replacedFirst(line, letter, foreign);
            if (planted == line) {
                continue; // the line has no such letter (ё's capital is the only one)
            }
            scripts.insert(std::string(Text::scriptCode(foreign)));
            EXPECT_EQ(settled({planted}), std::vector<std::string>{line})
                << Text::fromCodePoint(foreign) << " U+" << std::hex << static_cast<unsigned>(foreign) << " "
                << Text::scriptCode(foreign) << " among " << target.script;
        }
        for (const char* script : target.among) {
            EXPECT_TRUE(scripts.contains(script))
                << script << " among the scripts Unicode lists look-alikes of " << target.script << " from";
        }
    }
}

// A word wholly in one script stays as it was read when it is a word there and its other reading is
// none, and is written in the other script when only that reading is a word; a word of mixed scripts
// goes where it is a word, else by most of its letters; without a dictionary that can tell, a word of
// one script stays.
TEST(ScriptLookAlikes, AWordOfOneScriptStaysUnlessTheDictionariesSayOtherwise) {
    const std::vector<WithDictionary> cases{
        {"a Ukrainian word of twins among English words", "Please call the місто office",
         "Please call the місто office"},
        {"a Russian word of twins and italics", "Buy a торт today", "Buy a торт today"},
        {"a word in both readings takes its English line's script", "I said сор, not cap",
         "I said cop, not cap"},
        {"... and its Russian line's", "Он сказал cop вчера", "Он сказал сор вчера"},
        {"brands in capitals among Russian words: HP is no Russian word, MAX is one",
         "Купите HP и MAX сегодня", "Купите HP и МАХ сегодня"},
        {"... that no dictionary knows", "Машина TOYOTA и TEXT", "Машина TOYOTA и TEXT"},
        {"an OCR misread of a Russian word", "Люблю cyxoe шампанское", "Люблю сухое шампанское"},
        {"a Russian word whose other reading is no English word", "Count сорок items", "Count сорок items"},
        {"an OCR misread of an English word", "Please рор the balloon", "Please pop the balloon"},
        {"a misread capital abbreviation", "Reply ОК and go", "Reply OK and go"},
        {"a word of mixed scripts is settled as before", "Люблю cyxое шампанское", "Люблю сухое шампанское"},
        {"without a dictionary a misread stays", "Люблю cyxoe шампанское", "Люблю cyxoe шампанское", {}},
        {"... and a mixed word goes by most of its letters",
         "Люблю cухое шампанское",
         "Люблю сухое шампанское",
         {}},
        {"... even where its line is of the others", "Люблю cyxое шампанское", "Люблю cyxoe шампанское", {}},
        {"a word that looks like no letter of the other script is its own", "Их было copok человек",
         "Их было copok человек"},
        {"a dictionary that cannot tell of its own script leaves it", "Please рор the balloon",
         "Please рор the balloon",
         [](std::string_view word, std::string_view script) -> std::optional<bool> {
             return script == "Latn" ? knownWord(word, script) : std::nullopt;
         }},
        {"a number read as letters is the number", "Room З0З is free", "Room 303 is free", {}},
    };
    expectSettled(cases);
}

// A word read in one script whose other reading is a word too takes the script its line gives it,
// unless it stands cited or beside a word read in its own; a line that gives no script leaves it.
TEST(ScriptLookAlikes, AWordInBothReadingsTakesItsLinesScriptUnlessCitedOrBesideItsOwn) {
    const std::vector<Reading> cases{
        {"те among English words", {"Please send те the file"}, {"Please send me the file"}},
        {"мор among English words", {"Clean it with a мор today"}, {"Clean it with a mop today"}},
        {"сор among English words", {"The сор was there"}, {"The cop was there"}},
        {"cited in guillemets", {"the Russian «сор» means litter"}, {"the Russian «сор» means litter"}},
        {"cited in quotes", {"he wrote \"те\" twice"}, {"he wrote \"те\" twice"}},
        {"... in the middle of a quotation",
         {"he wrote \"send те now\" twice"},
         {"he wrote \"send те now\" twice"}},
        {"after a quotation is closed", {"he wrote \"no\" and те again"}, {"he wrote \"no\" and me again"}},
        {"an apostrophe cites nothing", {"don't send те it"}, {"don't send me it"}},
        {"... at the line's second letter either",
         {"I'm told \"send те\" twice"},
         {"I'm told \"send те\" twice"}},
        {"the line's last word", {"Please send it to те"}, {"Please send it to me"}},
        {"beside a word of its own script", {"we say те самые here"}, {"we say те самые here"}},
        {"mop among English words stays", {"mop the floor"}, {"mop the floor"}},
        {"мор among Russian words stays", {"Это был мор"}, {"Это был мор"}},
        {"те among Russian words stays", {"Скажи те слова"}, {"Скажи те слова"}},
        {"cop among Russian words", {"Он сказал cop вчера"}, {"Он сказал сор вчера"}},
        {"me among Russian words", {"Вчера me звонили"}, {"Вчера те звонили"}},
        {"cited among Russian words", {"Слово «cop» значит полицейский"}, {"Слово «cop» значит полицейский"}},
        {"beside a Latin word among Russian ones", {"Он сказал cop car вчера"}, {"Он сказал cop car вчера"}},
        {"a word only in its other reading", {"Прошло cmo лет"}, {"Прошло сто лет"}},
        {"a line of the word alone", {"те"}, {"те"}},
        {"... in an English reading", {"Please send the file", "те"}, {"Please send the file", "те"}},
        {"... and in a Russian one", {"Привет, коллеги", "mop"}, {"Привет, коллеги", "mop"}},
        {"the day's letter line as it is read",
         {"Hello Ilka, can we move our meeting to Friday at ten? Please confirm and send те the agenda."},
         {"Hello Ilka, can we move our meeting to Friday at ten? Please confirm and send me the agenda."}},
    };
    expectSettled(cases);
}

// A word of two scripts is written in the one its writing is a word of, else in that of most of its
// letters, each letter in the case it was read in: one letter of the other script in a word of
// Ukrainian, Russian, Kazakh or English.
TEST(ScriptLookAlikes, AMixedWordIsWrittenWhereItIsAWordElseByMostOfItsLetters) {
    const std::vector<WithDictionary> cases{
        {"a Latin i in Ukrainian місто beside Київ", "Київ — мiсто над Дніпром", "Київ — місто над Дніпром"},
        {"... with no dictionary", "Київ — мiсто над Дніпром", "Київ — місто над Дніпром", {}},
        {"Ukrainian сік of two Latin letters, a word in Cyrillic", "Свіжий ciк", "Свіжий сік"},
        {"... most of its letters with no dictionary", "Свіжий ciк", "Свіжий cik", {}},
        {"a Latin h in Kazakh шаһар", "Алматы үлкен шаhар", "Алматы үлкен шаһар"},
        {"a Latin i in Kazakh біз", "бiз келдік", "біз келдік"},
        {"a Latin o in Russian молоко", "Купи мoлоко", "Купи молоко"},
        {"a Cyrillic е in English hello", "hеllo there", "hello there"},
        {"a Cyrillic о in English copy", "a cоpy of it", "a copy of it"},
        {"a capital keeps its case", "Hеllo there", "Hello there"},
        {"a Latin capital in Russian capitals", "OТВЕТ ДА", "ОТВЕТ ДА"},
        {"a word no script writes wholly goes by most of its letters", "Zдравствуйтe", "Zдравствуйте"},
    };
    expectSettled(cases);
}

// Letters of scripts without case take the twin of the case of their word's letters; number forms
// that look like a letter are that letter among letters, and a numeral of them alone stays one.
TEST(ScriptLookAlikes, CaselessScriptsAndNumberFormsTakePart) {
    struct Case {
        const char* what;
        std::string read;
        std::string settled;
    };
    const Case cases[] = {
        {"Lisu letters take the case of their word's letters", "Please ꓚꓳntact the ꓐꓮNK",
         "Please contact the BANK"},
        {"... a small one before capitals", "the ꓐꓮNK and ꓚONTACT", "the BANK and CONTACT"},
        {"... and a word of them alone stays: no dictionary tells of Lisu", "ꓚꓳ ok", "ꓚꓳ ok"},
        {"a Canadian syllabic", "the ᐯAN is here", "the VAN is here"},
        {"Roman numerals among letters", "Please ⅽaⅼⅼ me", "Please call me"},
        {"a Roman numeral capital", "Ⅴote today", "Vote today"},
        {"a numeral alone stays", "Chapter Ⅻ and Ⅴ", "Chapter Ⅻ and Ⅴ"},
        {"a Coptic letter", "hell\u2c9f there", "hello there"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settled({c.read}), std::vector<std::string>{c.settled}) << c.what;
    }
}

// A script with an alphabet of its own: a Latin look-alike of one of its letters in a word of its own
// letters is written as a letter of that script that looks the same, whatever the script.
TEST(ScriptLookAlikes, ALatinLookAlikeInAWordOfAnyScriptIsThatScriptsLetter) {
    std::map<std::pair<std::string, bool>, char32_t> english;
    for (char32_t c : std::u32string_view(U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        english.emplace(std::pair(skeleton(c), Text::isUppercase(c)), c);
    }
    std::set<std::string> planted;
    for (const char* script : {"Cyrl", "Grek", "Armn", "Geor", "Cher", "Copt", "Lisu", "Tfng", "Hebr"}) {
        const std::u32string alphabet = Text::alphabet(script);
        std::u32string own;
        std::vector<char32_t> twins; // Latin letters that look like one of the script's
        for (char32_t c : alphabet) {
            const auto found = english.find(std::pair(skeleton(c), Text::isUppercase(c)));
            if (found == english.end()) {
                own += c;
            } else if (std::ranges::find(twins, found->second) == twins.end()) {
                twins.push_back(found->second);
            }
        }
        if (own.size() < 3) {
            continue;
        }
        for (char32_t latinTwin : twins) {
            const std::u32string read =
                own.substr(0, 2) + latinTwin + own.substr(2, 1) + U" " + own.substr(0, 3);
            const auto result = Text::codePoints(settled({Text::toUtf8(read)}).front());
            ASSERT_EQ(result.size(), read.size()) << script << " " << Text::toUtf8(read);
            for (std::size_t i = 0; i < read.size(); ++i) {
                if (i == 2) {
                    EXPECT_EQ(Text::scriptCode(result[i]), script) << Text::toUtf8(read);
                    EXPECT_EQ(skeleton(result[i]), skeleton(latinTwin)) << Text::toUtf8(read);
                } else {
                    EXPECT_EQ(result[i], read[i]) << Text::toUtf8(read);
                }
            }
            planted.insert(script);
        }
    }
    for (const char* script : {"Cyrl", "Grek", "Armn", "Cher"}) {
        EXPECT_TRUE(planted.contains(script)) << script;
    }
}

// Letters that present another (fullwidth, mathematical, halfwidth) are read as it, whole words or one
// letter of a word.
TEST(ScriptLookAlikes, PresentationFormsOfLettersAreTheLetters) {
    for (const auto& [first, what] :
         std::vector<std::pair<char32_t, const char*>>{{U'\uFF41', "fullwidth"},
                                                       {U'\U0001D41A', "mathematical bold"},
                                                       {U'\U0001D5BA', "sans-serif"},
                                                       {U'\U0001D68A', "monospace"}}) {
        for (const std::string& word : englishWords) {
            std::u32string whole;
            for (char c : word) {
                whole += static_cast<char32_t>(first + static_cast<char32_t>(c - 'a'));
            }
            EXPECT_EQ(settled({"see " + Text::toUtf8(whole) + " here"}),
                      std::vector<std::string>{"see " + word + " here"})
                << what;
            const std::string one = Text::fromCodePoint(first + static_cast<char32_t>(word[1] - 'a'));
            EXPECT_EQ(settled({word.substr(0, 1) + one + word.substr(2)}), std::vector<std::string>{word})
                << what << " in " << word;
        }
    }
    EXPECT_EQ(settled({"ﾊﾟｽﾜｰﾄﾞ ＯＫ ℎello"}), std::vector<std::string>{"パスワード OK hello"});
}

// Lines that mix English and Russian with Greek, Armenian and presentation forms.
TEST(ScriptLookAlikes, LinesOfSeveralScriptsAreSentAsAPersonReadsThem) {
    struct Case {
        const char* what;
        std::string read;
        std::string settled;
    };
    const Case cases[] = {
        {"Greek ο", "send the rep\u03bfrt today", "send the report today"},
        {"Greek α", "the \u03b1genda is ready", "the agenda is ready"},
        {"Greek ρ", "\u03c1lease reply", "please reply"},
        {"Greek ν", "I lo\u03bde it", "I love it"},
        {"Greek κ, a small capital", "please chec\u03ba it", "please check it"},
        {"Greek capitals", "the \u0397\u039f\u03a4EL is \u039fK", "the HOTEL is OK"},
        {"Greek Η in a Russian word", "Ответа \u0397ЕТ", "Ответа НЕТ"},
        {"Greek ο in a Russian word", "Купи мол\u03bfко", "Купи молоко"},
        {"Armenian օ", "hell\u0585 world", "hello world"},
        {"Armenian ս and ո", "the \u057dser is o\u0578line", "the user is online"},
        {"Latin o in a Greek word", "Καλημέρα oμάδα", "Καλημέρα ομάδα"},
        {"Cyrillic о in a Greek word", "Καλημέρα \u043eμάδα", "Καλημέρα ομάδα"},
        {"three scripts in one word", "h\u0435ll\u03bf", "hello"},
        {"Greek words stay Greek", "Καλημέρα ομάδα, ΟΚ", "Καλημέρα ομάδα, ΟΚ"},
        {"Japanese stays", "パスワードを入力 ロ 口 力", "パスワードを入力 ロ 口 力"},
        {"fullwidth among Russian", "Привет ｗｏｒｌｄ", "Привет world"},
        {"Greek capitals in English capitals", "\u0397\u0395LL\u039f W\u039fRLD", "HELLO WORLD"},
        {"a Cyrillic dze", "\u0405\u0435nd it", "Send it"},
        {"Greek ο in every word", "g\u03bf h\u03bfme n\u03bfw", "go home now"},
        {"bold fraktur", "\U0001D58D\U0001D58A\U0001D591\U0001D591\U0001D594 there", "hello there"},
        {"Turkish letters of its own stay", "ışık güzel", "ışık güzel"},
        {"a Georgian word", "სალამი oკ", "სალამი oკ"},
        {"a line written decomposed stays so", "е\u0308щ\u0435", "е\u0308ще"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settled({c.read}), std::vector<std::string>{c.settled}) << c.what;
    }
}

// The edges of a word's script: scripts beyond those above, letters of no script of their own, forms
// that present no letter, a word split evenly, and readings of several lines.
TEST(ScriptLookAlikes, EachWordIsWrittenInItsScriptAtTheEdges) {
    const std::vector<Reading> cases{
        {"Cherokee capitals among English ones", {"\u13aaND \u13a2HEN"}, {"AND THEN"}},
        {"a Latin capital in a Greek word",
         {"\u0391\u0398\u0397N\u0391"},
         {"\u0391\u0398\u0397\u039d\u0391"}},
        {"a Greek capital in a Russian word", {"\u03a1УБЛЬ"}, {"РУБЛЬ"}},
        {"a mathematical Greek letter among English words", {"the \U0001D6FCgenda"}, {"the agenda"}},
        {"Cyrillic komi de for d", {"the \u0501og barks"}, {"the dog barks"}},
        {"a Latin letter in an Armenian word",
         {"\u0562\u0561\u0580\u0565\u057e o\u0582\u0580"},
         {"\u0562\u0561\u0580\u0565\u057e \u0585\u0582\u0580"}},
        {"fullwidth digits are no letters and stay",
         {"room \uff12\uff10\uff12"},
         {"room \uff12\uff10\uff12"}},
        {"a circled letter is a sign and stays", {"\u24d0 and b"}, {"\u24d0 and b"}},
        {"a superscript letter presents no letter of a word", {"x\u1d43 here"}, {"x\u1d43 here"}},
        {"a Latin small capital is Latin already", {"the \u1d00genda"}, {"the \u1d00genda"}},
        {"a Greek letter with a mark stays in an English word", {"hell\u03cc there"}, {"hell\u03cc there"}},
        {"a word split evenly goes by its line", {"Привет, ох", "ok"}, {"Привет, ох", "ok"}},
        {"a Greek line of look-alikes in an English reading stays: no dictionary says it is no Greek word",
         {"Please send it", "\u03bf\u03ba"},
         {"Please send it", "\u03bf\u03ba"}},
        {"Greek ν between Russian words", {"Купи \u03bd молоко"}, {"Купи \u03bd молоко"}},
        {"an italic shape is read one way: a Latin g in a Russian word is no д",
         {"Купи gыню"},
         {"Купи gыню"}},
        {"... a Latin n no п", {"Купи дыnю"}, {"Купи дыnю"}},
        {"... and a Latin u no и", {"Купи шuбу"}, {"Купи шuбу"}},
    };
    expectSettled(cases);
}

} // namespace
} // namespace marlet::platform
