#include "screenreply/SpellingWordTest.hpp"

#include "platform/desktop/SpellChecker.hpp"
#include "platform/vision/ScriptLookAlikes.hpp"
#include "tests/support/DesktopTest.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace marlet;

namespace {

class SpellingWordTestTest : public marlet::testing::DesktopTest {
protected:
    std::string settled(const std::string& line) {
        const SpellingWordTest words(desktop.spellChecker());
        return platform::ScriptLookAlikes::settled(
                   {line},
                   [&words](std::string_view word, std::string_view script) { return words(word, script); })
            .front();
    }
};

// The shipped dictionaries (English and Russian) answer for the scripts their languages are written
// in, and for no other.
TEST_F(SpellingWordTestTest, TheDictionariesAnswerForTheirScriptsAlone) {
    const SpellingWordTest words(desktop.spellChecker());
    struct Case {
        const char* word;
        const char* script;
        std::optional<bool> known;
    };
    const Case cases[] = {
        {"copy", "Latn", true},       {"COPY", "Latn", true},          {"micmo", "Latn", false},
        {"HP", "Latn", true},         {"сухое", "Cyrl", true},         {"СУХОЕ", "Cyrl", true},
        {"cyxoe", "Latn", false},     {"місто", "Cyrl", std::nullopt}, {"ΚΑΙ", "Grek", std::nullopt},
        {"ꓚꓳ", "Lisu", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(words(c.word, c.script), c.known) << c.word << " " << c.script;
    }
}

// Words of one script that are words of their language, or of no language the dictionaries know, stay
// as they were read among words of the other script: Russian, Ukrainian, Serbian, Kazakh and Greek
// words in English lines, brands and abbreviations in capitals in Russian ones. Words of one script
// that are no word of their language while their other reading is one, OCR's usual misreads, are
// settled; words of mixed scripts are settled as they always were.
TEST_F(SpellingWordTestTest, AWordOfOneScriptStaysAsReadUnlessItsOtherReadingIsTheWord) {
    struct Case {
        const char* what;
        std::string read;
        std::string settled;
    };
    const Case cases[] = {
        {"Russian торт", "Buy a торт today", "Buy a торт today"},
        {"Russian сорок", "Count сорок items", "Count сорок items"},
        {"Russian те, though me is English", "Send те the file", "Send те the file"},
        {"Russian сор, though cop is English", "The сор was there", "The сор was there"},
        {"Ukrainian місто", "Please call the місто office", "Please call the місто office"},
        {"Ukrainian осінь", "The осінь is here", "The осінь is here"},
        {"Serbian мој", "It is мој home", "It is мој home"},
        {"Serbian хор", "A big хор sang", "A big хор sang"},
        {"Kazakh ауа", "The ауа is fresh", "The ауа is fresh"},
        {"Kazakh қала", "The қала is big", "The қала is big"},
        {"Greek capitals", "Read ΚΑΙ ΤΟ now", "Read ΚΑΙ ΤΟ now"},
        {"brands in a Russian line", "Купите HP и MAX сегодня", "Купите HP и MAX сегодня"},
        {"more brands", "Машина TOYOTA и TEXT", "Машина TOYOTA и TEXT"},
        {"an abbreviation", "Ответьте OK завтра", "Ответьте OK завтра"},
        {"an English word read in Latin among Russian ones", "Он сказал mope вчера", "Он сказал mope вчера"},
        {"a misread Russian word", "Люблю cyxoe шампанское", "Люблю сухое шампанское"},
        {"a misread capital", "Люблю Bce шампанское", "Люблю Все шампанское"},
        {"a misread English word", "Please рор the balloon", "Please pop the balloon"},
        {"a misread abbreviation", "Reply ОК and go", "Reply OK and go"},
        {"a misread word in capitals", "Turn the НЕАТ up", "Turn the HEAT up"},
        {"Ukrainian ріка, though pika is English: the Russian dictionary cannot tell of its і",
         "The ріка flows", "The ріка flows"},
        {"a mixed Russian word", "Люблю cyxое шампанское", "Люблю сухое шампанское"},
        {"a mixed English word", "Please seпd it", "Please send it"},
        {"Lisu look-alikes", "Please ꓚꓳntact the ꓐꓮNK", "Please COntact the BANK"},
        {"Roman numerals", "Please ⅽaⅼⅼ me", "Please call me"},
        // Beyond the probes.
        {"Russian НОМЕ, a word as HOME is", "Call НОМЕ now", "Call НОМЕ now"},
        {"Russian КАТЕ, a word as KATE is", "Please send the КАТЕ file", "Please send the КАТЕ file"},
        {"Russian сок, whose other reading is no word", "I drink сок daily", "I drink сок daily"},
        {"Russian рука with a small capital к", "Take my рука", "Take my рука"},
        {"English Tom, though тот is Russian", "Звоните Tom завтра", "Звоните Tom завтра"},
        {"English Hope among Russian words", "Она пишет Hope", "Она пишет Hope"},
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
