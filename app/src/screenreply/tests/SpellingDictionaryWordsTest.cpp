#include "screenreply/SpellingDictionaryWords.hpp"

#include "platform/desktop/SpellChecker.hpp"
#include "platform/vision/ScriptLookAlikes.hpp"
#include "tests/support/DesktopTest.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace marlet;

namespace {

class SpellingDictionaryWordsTest : public marlet::testing::DesktopTest {
protected:
    std::string settled(const std::string& line) {
        const SpellingDictionaryWords words(desktop.spellChecker());
        return platform::ScriptLookAlikes::settled(
                   {line},
                   [&words](std::string_view word, std::string_view script) { return words(word, script); })
            .front();
    }
};

// The shipped dictionaries (English and Russian) answer for the scripts their languages are written
// in, and for no other.
TEST_F(SpellingDictionaryWordsTest, TheDictionariesAnswerForTheirScriptsAlone) {
    const SpellingDictionaryWords words(desktop.spellChecker());
    struct Case {
        const char* word;
        const char* script;
        std::optional<bool> known;
    };
    const Case cases[] = {
        {"copy", "Latn", true},
        {"COPY", "Latn", true},
        {"micmo", "Latn", false},
        {"HP", "Latn", true},
        {"сухое", "Cyrl", true},
        {"СУХОЕ", "Cyrl", true},
        {"cyxoe", "Latn", false},
        {"місто", "Cyrl", std::nullopt},
        {"ΚΑΙ", "Grek", std::nullopt},
        {"ꓚꓳ", "Lisu", std::nullopt},
        // Words in both readings, as the look-alike repair asks of them.
        {"те", "Cyrl", true},
        {"me", "Latn", true},
        {"мор", "Cyrl", true},
        {"mop", "Latn", true},
        {"сор", "Cyrl", true},
        {"cop", "Latn", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(words(c.word, c.script), c.known) << c.word << " " << c.script;
    }
}

// Words of one script that are words of their language while their other reading is none, or of no
// language the dictionaries know, stay as they were read among words of the other script: Russian,
// Ukrainian, Serbian, Kazakh and Greek words in English lines, brands and abbreviations in capitals in
// Russian ones. Words of one script that are no word of their language while their other reading is
// one, OCR's usual misreads, are settled; a word in both readings takes its line's script unless it is
// cited or beside a word read in its own; words of mixed scripts go where they are words.
TEST_F(SpellingDictionaryWordsTest, AWordOfOneScriptStaysAsReadUnlessItsOtherReadingIsTheWord) {
    struct Case {
        const char* what;
        std::string read;
        std::string settled;
    };
    const Case cases[] = {
        {"Russian торт", "Buy a торт today", "Buy a торт today"},
        {"Russian сорок", "Count сорок items", "Count сорок items"},
        {"те, a word as me is, in an English line", "Send те the file", "Send me the file"},
        {"сор, a word as cop is", "The сор was there", "The cop was there"},
        {"мор, a word as mop is", "Clean it with a мор", "Clean it with a mop"},
        {"те in a Russian line", "Скажи те слова", "Скажи те слова"},
        {"мор in a Russian line", "Это был мор", "Это был мор"},
        {"cop in a Russian line", "Он сказал cop вчера", "Он сказал сор вчера"},
        {"cited", "the Russian «сор» means litter", "the Russian «сор» means litter"},
        {"beside a Russian word", "we say те самые here", "we say те самые here"},
        {"Ukrainian місто", "Please call the місто office", "Please call the місто office"},
        {"Ukrainian осінь", "The осінь is here", "The осінь is here"},
        {"Serbian мој", "It is мој home", "It is мој home"},
        {"Serbian хор", "A big хор sang", "A big хор sang"},
        {"Kazakh ауа", "The ауа is fresh", "The ауа is fresh"},
        {"Kazakh қала", "The қала is big", "The қала is big"},
        {"Greek capitals", "Read ΚΑΙ ΤΟ now", "Read ΚΑΙ ΤΟ now"},
        {"brands in a Russian line: MAX is a word as МАХ is", "Купите HP и MAX сегодня",
         "Купите HP и МАХ сегодня"},
        {"more brands", "Машина TOYOTA и TEXT", "Машина TOYOTA и TEXT"},
        {"an abbreviation", "Ответьте OK завтра", "Ответьте OK завтра"},
        {"an English word read in Latin among Russian ones, a word as торе is", "Он сказал mope вчера",
         "Он сказал торе вчера"},
        {"a misread Russian word", "Люблю cyxoe шампанское", "Люблю сухое шампанское"},
        {"a misread capital", "Люблю Bce шампанское", "Люблю Все шампанское"},
        {"a misread English word", "Please рор the balloon", "Please pop the balloon"},
        {"a misread abbreviation", "Reply ОК and go", "Reply OK and go"},
        {"a misread word in capitals", "Turn the НЕАТ up", "Turn the HEAT up"},
        {"Ukrainian ріка, though pika is English: the Russian dictionary cannot tell of its і",
         "The ріка flows", "The ріка flows"},
        {"a mixed Russian word", "Люблю cyxое шампанское", "Люблю сухое шампанское"},
        {"a mixed English word", "Please seпd it", "Please send it"},
        {"Lisu look-alikes", "Please ꓚꓳntact the ꓐꓮNK", "Please contact the BANK"},
        {"a Latin i in Ukrainian місто", "Київ — мiсто над Дніпром", "Київ — місто над Дніпром"},
        {"a Latin h in Kazakh шаһар", "Алматы үлкен шаhар", "Алматы үлкен шаһар"},
        {"Roman numerals", "Please ⅽaⅼⅼ me", "Please call me"},
        // Beyond the probes.
        {"Russian НОМЕ, a word as HOME is", "Call НОМЕ now", "Call HOME now"},
        {"Russian КАТЕ, a word as KATE is", "Please send the КАТЕ file", "Please send the KATE file"},
        {"Russian сок, whose other reading is no word", "I drink сок daily", "I drink сок daily"},
        {"Russian рука with a small capital к", "Take my рука", "Take my рука"},
        {"English Tom, a word as Тот is", "Звоните Tom завтра", "Звоните Тот завтра"},
        {"... beside another English word", "Звоните Tom Smith завтра", "Звоните Tom Smith завтра"},
        {"... cited", "Звоните \"Tom\" завтра", "Звоните \"Tom\" завтра"},
        {"English Hope among Russian words, a word as Норе is", "Она пишет Hope", "Она пишет Норе"},
        {"Cyrillic capitals whose other reading is no word", "Он купил ХЕРОХ", "Он купил ХЕРОХ"},
        {"Russian сору, a word as copy is", "Он сказал сору", "Он сказал сору"},
        {"a misread English word of Cyrillic twins", "Full of рер today", "Full of pep today"},
        {"a misread word of mixed scripts", "Send the рage", "Send the page"},
        {"a misread brand of mixed scripts", "Это ВМW?", "Это BMW?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settled(c.read), c.settled) << c.what;
    }
}

} // namespace
