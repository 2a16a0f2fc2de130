#include "platform/vision/ScriptLookAlikes.hpp"

#include "platform/foundation/Text.hpp"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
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

TEST(ScriptLookAlikes, EachWordTakesOneScriptFromItsLettersItsLineOrTheReading) {
    struct Case {
        const char* what;
        std::vector<std::string> read;
        std::vector<std::string> settled;
    };
    const std::vector<Case> cases{
        {"look-alikes alone among Latin words, in a reading mostly Russian",
         {"Привет, коллеги, вот счёт", cyrillic("send [m][e] the agenda")},
         {"Привет, коллеги, вот счёт", "send me the agenda"}},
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
        {"... the English one too", {"Please send the file", "сор"}, {"Please send the file", "cop"}},
        {"nothing to go by: the script most letters were read in, Latin on a tie",
         {"cтo", cyrillic("[c][m]o"), "oх"},
         {"cmo", "сто", "ox"}},
        {"a word of both scripts' own letters keeps them, its look-alikes go with the majority",
         {"Zдравствуйтe"},
         {"Zдравствуйте"}},
        {"other scripts pass", {"Καλημέρα ομάδα"}, {"Καλημέρα ομάδα"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptLookAlikes::settled(c.read), c.settled) << c.what;
    }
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
        EXPECT_EQ(ScriptLookAlikes::settled({c.read}), std::vector<std::string>{c.settled}) << c.what;
    }
}

// Words of English, with each letter of the alphabet in one of them.
const std::vector<std::string> englishWords = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog"};
const std::string englishLine = "Please check the quick brown fox jumps over the lazy dog";

std::string skeleton(char32_t c) {
    return Text::confusableSkeleton(Text::fromCodePoint(c));
}

// Every letter of another script that Unicode's confusables take for a letter of the English alphabet
// of the same case, as ICU's data has them.
std::map<char32_t, char32_t> foreignTwinsOfEnglish() {
    std::map<std::pair<std::string, bool>, char32_t> english;
    for (char32_t c : std::u32string_view(U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        english.emplace(std::pair(skeleton(c), Text::isUppercase(c)), c);
    }
    std::map<char32_t, char32_t> twins;
    for (char32_t c = 0x80; c <= 0x1FFFF; ++c) {
        const std::string_view script = Text::scriptCode(c);
        if (!Text::isLetter(c) || script == "Latn" || script == "Zyyy" || script == "Zinh") {
            continue;
        }
        const auto found = english.find(std::pair(skeleton(c), Text::isUppercase(c)));
        if (found != english.end()) {
            twins.emplace(c, found->second);
        }
    }
    return twins;
}

std::string replacedFirst(std::string text, char32_t letter, char32_t by) {
    const std::string from = Text::fromCodePoint(letter);
    const auto at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), Text::fromCodePoint(by));
}

// Whatever script a look-alike comes from, a letter of it among English words is the English letter.
TEST(ScriptLookAlikes, ALookAlikeOfAnyScriptAmongEnglishWordsIsTheEnglishLetter) {
    std::set<std::string> scripts;
    for (const auto& [foreign, letter] : foreignTwinsOfEnglish()) {
        const std::string line = Text::isUppercase(letter) ? Text::uppercased(englishLine) : englishLine;
        scripts.insert(std::string(Text::scriptCode(foreign)));
        EXPECT_EQ(ScriptLookAlikes::settled({replacedFirst(line, letter, foreign)}), std::vector<std::string>{line})
            << Text::fromCodePoint(foreign) << " U+" << std::hex << static_cast<unsigned>(foreign) << " "
            << Text::scriptCode(foreign);
    }
    for (const char* script : {"Cyrl", "Grek", "Armn", "Cher"}) {
        EXPECT_TRUE(scripts.contains(script)) << script << " among the scripts Unicode lists look-alikes of";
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
            const std::u32string read = own.substr(0, 2) + latinTwin + own.substr(2, 1) + U" " + own.substr(0, 3);
            const auto settled = Text::codePoints(ScriptLookAlikes::settled({Text::toUtf8(read)}).front());
            ASSERT_EQ(settled.size(), read.size()) << script << " " << Text::toUtf8(read);
            for (std::size_t i = 0; i < read.size(); ++i) {
                if (i == 2) {
                    EXPECT_EQ(Text::scriptCode(settled[i]), script) << Text::toUtf8(read);
                    EXPECT_EQ(skeleton(settled[i]), skeleton(latinTwin)) << Text::toUtf8(read);
                } else {
                    EXPECT_EQ(settled[i], read[i]) << Text::toUtf8(read);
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
    for (const auto& [first, what] : std::vector<std::pair<char32_t, const char*>>{
             {U'\uFF41', "fullwidth"}, {U'\U0001D41A', "mathematical bold"}, {U'\U0001D5BA', "sans-serif"},
             {U'\U0001D68A', "monospace"}}) {
        for (const std::string& word : englishWords) {
            std::u32string whole;
            for (char c : word) {
                whole += static_cast<char32_t>(first + static_cast<char32_t>(c - 'a'));
            }
            EXPECT_EQ(ScriptLookAlikes::settled({"see " + Text::toUtf8(whole) + " here"}),
                      std::vector<std::string>{"see " + word + " here"})
                << what;
            const std::string one = Text::fromCodePoint(first + static_cast<char32_t>(word[1] - 'a'));
            EXPECT_EQ(ScriptLookAlikes::settled({word.substr(0, 1) + one + word.substr(2)}),
                      std::vector<std::string>{word})
                << what << " in " << word;
        }
    }
    EXPECT_EQ(ScriptLookAlikes::settled({"ﾊﾟｽﾜｰﾄﾞ ＯＫ ℎello"}), std::vector<std::string>{"パスワード OK hello"});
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
        EXPECT_EQ(ScriptLookAlikes::settled({c.read}), std::vector<std::string>{c.settled}) << c.what;
    }
}

// The edges of a word's script: scripts beyond those above, letters of no script of their own, forms
// that present no letter, a word split evenly, and readings of several lines.
TEST(ScriptLookAlikes, EachWordIsWrittenInItsScriptAtTheEdges) {
    struct Case {
        const char* what;
        std::vector<std::string> read;
        std::vector<std::string> settled;
    };
    const std::vector<Case> cases{
        {"Cherokee capitals among English ones", {"\u13aaND \u13a2HEN"}, {"AND THEN"}},
        {"a Latin capital in a Greek word", {"\u0391\u0398\u0397N\u0391"}, {"\u0391\u0398\u0397\u039d\u0391"}},
        {"a Greek capital in a Russian word", {"\u03a1УБЛЬ"}, {"РУБЛЬ"}},
        {"a mathematical Greek letter among English words", {"the \U0001D6FCgenda"}, {"the agenda"}},
        {"Cyrillic komi de for d", {"the \u0501og barks"}, {"the dog barks"}},
        {"a Latin letter in an Armenian word", {"\u0562\u0561\u0580\u0565\u057e o\u0582\u0580"},
         {"\u0562\u0561\u0580\u0565\u057e \u0585\u0582\u0580"}},
        {"fullwidth digits are no letters and stay", {"room \uff12\uff10\uff12"}, {"room \uff12\uff10\uff12"}},
        {"a circled letter is a sign and stays", {"\u24d0 and b"}, {"\u24d0 and b"}},
        {"a superscript letter presents no letter of a word", {"x\u1d43 here"}, {"x\u1d43 here"}},
        {"a Latin small capital is Latin already", {"the \u1d00genda"}, {"the \u1d00genda"}},
        {"a Greek letter with a mark stays in an English word", {"hell\u03cc there"}, {"hell\u03cc there"}},
        {"a word split evenly goes by its line", {"Привет, ох", "ok"}, {"Привет, ох", "ok"}},
        {"a Greek line of look-alikes in an English reading", {"Please send it", "\u03bf\u03ba"}, {"Please send it", "ok"}},
        {"Greek ν between Russian words", {"Купи \u03bd молоко"}, {"Купи \u03bd молоко"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptLookAlikes::settled(c.read), c.settled) << c.what;
    }
}

} // namespace
} // namespace marlet::platform
