/*
 * Checks the parts of meeting notes that work without sending: the cloud gate, the file header,
 * the vocabulary, and the draft with its preview. A draft starts from the transcript and the
 * record in a meeting folder; the record is reduced to a bounded context, which is then counted
 * and shown to the person before anything leaves. Most tests build a folder with withMeta(),
 * changing a fresh record in place. Length limits are tried at the last accepted value and the
 * first refused one.
 */
#include "meetings/MeetingNotes.hpp"

#include "ai/AIRoute.hpp"
#include "ai/CloudConsent.hpp"
#include "common/DictationSettings.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/support/AppTest.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;

// 2025-03-04T07:15:00Z
const platform::Date started = platform::Date::fromUnix(1741072500);

class MeetingNotesTest : public testing::AppTest {
protected:
    // Creates the directory but no record, which is how the tests get a meeting without metadata.
    MeetingStore::Folder folder(const std::string& name = "2025-03-04 10-15") {
        MeetingStore::Folder made{home() / "meetings" / name};
        std::filesystem::create_directories(made.url);
        return made;
    }
    // Uses the default folder name each time, so a second call in one test overwrites the earlier
    // record.
    MeetingStore::Folder withMeta(const std::function<void(MeetingStore::Meta&)>& change) {
        auto made = folder();
        auto meta = MeetingStore::Meta::fresh(started, std::nullopt);
        change(meta);
        MeetingStore::writeMeta(meta, made);
        return made;
    }
    static void writeTranscript(const MeetingStore::Folder& folder, const std::string& text) {
        std::ofstream(folder.transcriptURL(), std::ios::binary) << text;
    }
    // Each "ж" takes two bytes in UTF-8, so 80 letters are 160 bytes. A limit counted in bytes
    // instead of characters would fail the tests that use this.
    static std::string cyrillic(int letters) {
        std::string text;
        for (int i = 0; i < letters; ++i) {
            text += "ж";
        }
        return text;
    }
};

TEST_F(MeetingNotesTest, TheCloudGateFollowsEverythingLocalThenTheSettingThenTheSendingMode) {
    struct Case {
        // Absent and false differ: with no stored value the person's setting decides, while false
        // closes the gate whatever the setting says.
        std::optional<bool> cloudEnabled; // the everything-local switch's stored value
        bool setting;
        bool allowed;
    } cases[] = {
        {std::nullopt, false, false}, {std::nullopt, true, true}, {true, false, false},
        {false, true, false},         {false, false, false},      {true, true, true},
    };
    auto& defaults = platform::Defaults::standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cloudEnabled.value_or(false) << c.setting);
        if (c.cloudEnabled) {
            (void)defaults.set(CloudConsent::everythingLocalKey, *c.cloudEnabled);
        } else {
            (void)defaults.remove(CloudConsent::everythingLocalKey);
        }
        MeetingNotes::setCloudSetting(c.setting);
        EXPECT_EQ(MeetingNotes::cloudAllowed(), c.allowed);
        // cloudSetting() keeps reporting the person's own choice even when the everything-local
        // switch closes the gate, so the choice is not lost.
        EXPECT_EQ(MeetingNotes::cloudSetting(), c.setting);
        EXPECT_EQ(defaults.boolValue("meetingNotesCloud"), c.setting);
    }
}

TEST_F(MeetingNotesTest, KindsNameTheirFilesAndHeadlineWords) {
    EXPECT_EQ(MeetingNotes::kind("notes"), MeetingNotes::Kind::notes);
    EXPECT_EQ(MeetingNotes::kind("summary"), MeetingNotes::Kind::summary);
    // Names are matched by exact case.
    EXPECT_EQ(MeetingNotes::kind("Notes"), std::nullopt);
    EXPECT_EQ(MeetingNotes::fileName(MeetingNotes::Kind::notes), "notes.md");
    EXPECT_EQ(MeetingNotes::fileName(MeetingNotes::Kind::summary), "summary.md");
    EXPECT_EQ(MeetingNotes::title(MeetingNotes::Kind::summary), "Резюме");
}

TEST_F(MeetingNotesTest, TheHeaderTakesTitleAppOrFolderAndListsTheDetailsItHas) {
    // Taken from the transcriber's own functions, so this test fixes where the date and length
    // stand, not how they are written.
    const std::string date = MeetingTranscriber::dateText(started);
    const std::string duration = MeetingTranscriber::durationText(2712);
    const std::string disclaimer =
        "> Расшифровка сделана на этом компьютере, затем отправлена облачной модели Marlet — этот текст "
        "написала она. Проверяйте имена и числа; время в скобках — от начала записи.\n\n";
    struct Case {
        const char* name;
        std::optional<std::string> title, app;
        double seconds;
        std::string expected;
    } cases[] = {
        {"title and app", "Планёрка", "Zoom", 2712,
         "# Заметки · Планёрка\n\n_Zoom · " + date + " · " + duration + "_\n\n" + disclaimer},
        {"app only", std::nullopt, "Zoom", 2712,
         "# Заметки · Zoom\n\n_" + date + " · " + duration + "_\n\n" + disclaimer},
        {"no length", std::nullopt, std::nullopt, 0,
         "# Заметки · 2025-03-04 10-15\n\n_" + date + "_\n\n" + disclaimer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = withMeta([&](MeetingStore::Meta& meta) {
            meta.title = c.title;
            meta.app = c.app;
            meta.seconds = c.seconds;
        });
        EXPECT_EQ(MeetingNotes::header(made, MeetingNotes::Kind::notes, "Marlet"), c.expected);
    }
    // With no record there is no date, app or length, so the details line disappears altogether
    // instead of standing empty.
    EXPECT_EQ(MeetingNotes::header(folder("bare"), MeetingNotes::Kind::summary, "ChatGPT"),
              "# Резюме · bare\n\n> Расшифровка сделана на этом компьютере, затем отправлена облачной модели "
              "ChatGPT — этот текст написала она. Проверяйте имена и числа; время в скобках — от начала "
              "записи.\n\n");
}

TEST_F(MeetingNotesTest, CorrectedTermsComeFromTheFirstMarkedLineWhateverItsCaseOrBold) {
    using Terms = std::vector<std::string>;
    // The rest of the line comes back as one piece with its leading space; splitting into terms is
    // left to vocabularyTerms(). The second marked line is ignored.
    EXPECT_EQ(
        MeetingNotes::correctedTerms("# Заметки\n\n  **Исправлено:** Kubernetes, Jira\nИСПРАВЛЕНО: later"),
        Terms{" Kubernetes, Jira"});
    EXPECT_EQ(MeetingNotes::correctedTerms("\t*ИСПРАВЛЕНО:*Globex"), Terms{"Globex"});
    // The marker counts at the start of a line, after spaces or asterisks, not in the middle of a
    // sentence.
    EXPECT_EQ(MeetingNotes::correctedTerms("Итог. ИСПРАВЛЕНО: no"), Terms{});
    EXPECT_EQ(MeetingNotes::correctedTerms(""), Terms{});
}

TEST_F(MeetingNotesTest, VocabularyTermsAreSplitDeduplicatedAndBounded) {
    using Terms = std::vector<std::string>;
    // Duplicates are found without regard to case, and the first spelling is the one kept.
    EXPECT_EQ(MeetingNotes::vocabularyTerms("Kubernetes, kubernetes; KUBERNETES. Jira."),
              (Terms{"Kubernetes", "Jira"}));
    EXPECT_EQ(MeetingNotes::vocabularyTerms("a:b?c!d\n e..."), (Terms{"a", "b", "c", "d", "e"}));

    std::string many;
    for (int i = 0; i < 300; ++i) {
        many += "t" + std::to_string(i) + ",";
    }
    // 300 terms go in and t0 to t199 come out: the first 200 in their order, the rest dropped.
    const auto first200 = MeetingNotes::vocabularyTerms(many);
    ASSERT_EQ(first200.size(), 200u);
    EXPECT_EQ(first200.back(), "t199");

    // A term of 129 characters is skipped whole, not shortened, and the terms after it are still
    // taken; 128 is the longest accepted.
    const std::string longTerm(129, 'x');
    EXPECT_EQ(MeetingNotes::vocabularyTerms(longTerm + ",ok," + std::string(128, 'y')),
              (Terms{"ok", std::string(128, 'y')}));

    std::string big;
    for (int i = 0; i < 200; ++i) {
        // The number at the end keeps terms distinct, since the letters repeat every 26. Terms are
        // 101 to 103 characters long, so 156 of them make 1010 + 9180 + 5768 = 15958, and the
        // 16000 total stops the list well before the count of 200 does.
        big += std::string(100, char('a' + i % 26)) + std::to_string(i) + ",";
    }
    const auto bounded = MeetingNotes::vocabularyTerms(big);
    std::size_t total = 0;
    for (const auto& term : bounded) {
        total += term.size();
    }
    EXPECT_LE(total, 16000u);
    // 103 is the length of a term with a three-digit number, the size of the one that no longer
    // fits.
    EXPECT_GT(total + 103, 16000u) << "the next term would have passed the total";
}

TEST_F(MeetingNotesTest, TheContextCarriesTheRecordWithinItsLimits) {
    (void)platform::Defaults::standard().set(DictationSettings::customVocabularyKey, "Jira, Globex");
    std::vector<std::string> candidates{""};
    for (int i = 0; i < 24; ++i) {
        // The fourth name is one letter over the limit of 80.
        candidates.push_back(i == 3 ? cyrillic(81) : "Имя" + std::to_string(i));
    }
    auto made = withMeta([&](MeetingStore::Meta& meta) {
        meta.seconds = 2712.6;
        meta.echoShare = 1.3;
        meta.micOnly = true;
        meta.otherName = cyrillic(80);
        meta.nameCandidates = candidates;
    });
    writeTranscript(made, "\n\nЯ: привет\n");
    auto draft = MeetingNotes::readDraft(made, MeetingNotes::Kind::summary);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->transcript, "\n\nЯ: привет\n") << "sent as stored";
    // The overlong name is dropped before the limit of 20 is applied, so it uses up no place: 0 to
    // 2 and 4 to 20 make the twenty, and 21 to 23 are cut.
    Json names = Json::array();
    for (int i = 0; i < 21 && names.size() < 20; ++i) {
        if (i != 3) {
            names.push_back("Имя" + std::to_string(i));
        }
    }
    // The length is rounded to whole seconds, 2712.6 to 2713, and the echo share is held within 0
    // to 1, so 1.3 becomes 1.0.
    EXPECT_EQ(draft->context, (Json{{"started_at", "2025-03-04T07:15:00Z"},
                                    {"duration_seconds", 2713},
                                    {"participant_name_candidates", names},
                                    {"known_other_party_name", cyrillic(80)},
                                    {"vocabulary_terms", {"Jira", "Globex"}},
                                    {"microphone_only", true},
                                    {"echo_ratio", 1.0}}));

    MeetingStore::updateMeta(made, [&](MeetingStore::Meta& meta) { meta.seconds = 0.6; });
    EXPECT_EQ(MeetingNotes::readDraft(made, MeetingNotes::Kind::notes)->context["duration_seconds"], 1);
    // The other ends of the same rules: a length of zero is sent as null, a negative echo share
    // becomes 0.0, and a name of 81 letters is left out instead of being cut.
    MeetingStore::updateMeta(made, [&](MeetingStore::Meta& meta) {
        meta.seconds = 0;
        meta.echoShare = -0.2;
        meta.otherName = cyrillic(81);
    });
    draft = MeetingNotes::readDraft(made, MeetingNotes::Kind::notes);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->context["duration_seconds"], Json());
    EXPECT_EQ(draft->context["echo_ratio"], 0.0);
    EXPECT_EQ(draft->context["known_other_party_name"], Json());

    // Without a record every key is still there, as null, false or an empty array. The stored
    // vocabulary does not appear either: context() uses what it is handed and does not read the
    // settings.
    const auto bare = MeetingNotes::context("t", nullptr, MeetingNotes::Kind::notes, "");
    EXPECT_EQ(bare.context, (Json{{"started_at", nullptr},
                                  {"duration_seconds", nullptr},
                                  {"participant_name_candidates", Json::array()},
                                  {"known_other_party_name", nullptr},
                                  {"vocabulary_terms", Json::array()},
                                  {"microphone_only", false},
                                  {"echo_ratio", nullptr}}));
}

TEST_F(MeetingNotesTest, AMissingBlankOrBrokenTranscriptMakesNoDraft) {
    auto made = folder();
    EXPECT_EQ(MeetingNotes::readDraft(made, MeetingNotes::Kind::notes).error(),
              MeetingNotes::Failure::noTranscript());
    // Whitespace alone and bytes that are not valid UTF-8 end in the same failure as a missing
    // file.
    for (const std::string& text : {std::string(" \n\n\t\n"), std::string("\xff\xfe ok")}) {
        writeTranscript(made, text);
        EXPECT_EQ(MeetingNotes::readDraft(made, MeetingNotes::Kind::notes).error(),
                  MeetingNotes::Failure::noTranscript());
    }
    EXPECT_EQ(MeetingNotes::Failure::noTranscript().text().resolved(),
              "Нет расшифровки — заметки делать не из чего. Сначала расшифруйте встречу.");
}

TEST_F(MeetingNotesTest, TheCountAndThePreviewShowWhatWouldLeave) {
    // "е" with a combining accent and "ж" are three code points but two characters as a person
    // sees them, and the count and the preview both go by the latter.
    const auto draft = MeetingNotes::context("е\u0301ж", nullptr, MeetingNotes::Kind::notes, "");
    const auto json = MeetingNotes::contextJSON(draft.context);
    // Keys come out in alphabetical order, which is why the duration is first although the record
    // starts with the date.
    EXPECT_TRUE(json.starts_with("{\n  \"duration_seconds\": null,")) << json;
    EXPECT_EQ(MeetingNotes::characterCount(draft), 2 + platform::Text::graphemeCount(json));
    EXPECT_EQ(MeetingNotes::previewText(draft), "=== КУДА ===\nсервер Marlet не настроен, вид notes\n\n"
                                                "=== ОБСТОЯТЕЛЬСТВА ВСТРЕЧИ ===\n" +
                                                    json + "\n\n=== ТЕКСТ ВСТРЕЧИ (2 симв.) ===\nе\u0301ж");
    (void)platform::Defaults::standard().set(AIRouteStore::backendURLKey,
                                             "https://ai.example/functions/v1/ai");
    // The operation's path is appended to the stored backend address; until an address is set, the
    // preview says the server is not configured.
    EXPECT_EQ(MeetingNotes::endpointURL(), "https://ai.example/functions/v1/ai/v1/operations/meeting-notes");
    EXPECT_TRUE(MeetingNotes::previewText(draft).starts_with(
        "=== КУДА ===\nhttps://ai.example/functions/v1/ai/v1/operations/meeting-notes, вид notes\n"));
}

} // namespace
} // namespace marlet
