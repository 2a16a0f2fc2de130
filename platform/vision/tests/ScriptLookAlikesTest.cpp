#include "platform/vision/ScriptLookAlikes.hpp"

#include <gtest/gtest.h>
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

} // namespace
} // namespace marlet::platform
