/*
 * These tests turn keyboard sources on and off in the fixture and check what the readiness code
 * concludes from them: a verdict, a separate yes or no on availability, a launch log line and a
 * report text. The verdict rests on which enabled sources type Cyrillic and which type Latin, and
 * on whether the layer knows them. The report is put together from the verdict plus two lists the
 * caller passes in, the layout names and the missing model files. The last test covers the model
 * folder check, which depends on file names and not on the keyboard.
 */
#include "layout/LayoutReadiness.hpp"

#include "layout/TypingFixLanguages.hpp"
#include "layout/tests/LayoutTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::InputSources;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

class LayoutReadinessTest : public testing::LayoutTest {
protected:
    // Belarusian types Cyrillic, but no Russian source and no pack lists it.
    void installBelarusian() {
        // The key map is taken from the Russian PC source, so this source yields Cyrillic letters
        // under an id the layer does not know. The fixture must already hold the Russian PC
        // source, because the lookup result is dereferenced here.
        sources.install({"com.apple.keylayout.Byelorussian",
                         "Belarusian",
                         platform::InputSourceType::keyboardLayout,
                         {"be"},
                         true,
                         true,
                         sources.source(InputSources::russianPCID)->layout},
                        false);
    }
    // British types Latin, but is not one of the English sources.
    void installBritish() {
        // The US key map makes this source Latin by its letters, while its id stays outside the
        // list of Latin layouts the report says the layer knows.
        sources.install({"com.apple.keylayout.British",
                         "British",
                         platform::InputSourceType::keyboardLayout,
                         {"en"},
                         true,
                         true,
                         sources.source(InputSources::usID)->layout},
                        false);
    }
};

// Verdict and availability are separate answers. Russian with British is latinUnsupported, yet
// available, while Belarusian with US has a known Latin side and is still not available. Greek
// fills the Cyrillic side: with ABC it gives ready. The empty row lacks both sides and gets
// noCyrillic, so a missing Cyrillic side is reported ahead of a missing Latin one.
TEST_F(LayoutReadinessTest, VerdictsFollowTheEnabledLayouts) {
    installBelarusian();
    installBritish();
    using enum LayoutReadiness::Verdict;
    struct Case {
        std::vector<std::string_view> enabled;
        LayoutReadiness::Verdict verdict;
        bool available;
    };
    const Case cases[] = {
        {{InputSources::russianID, InputSources::usID}, ready, true},
        {{"com.apple.keylayout.Byelorussian", InputSources::usID}, cyrillicNotApple, false},
        {{InputSources::russianID, "com.apple.keylayout.British"}, latinUnsupported, true},
        {{InputSources::usID}, noCyrillic, false},
        {{InputSources::ukrainianPCID, InputSources::usID}, ready, true},
        {{InputSources::greekID, InputSources::abcID}, ready, true},
        {{}, noCyrillic, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names(c.enabled.begin(), c.enabled.end());
        // Everything enabled is turned off first, so a row is judged on exactly its own sources
        // and not on what the row before left on.
        for (const platform::InputSource& source : sources.list(true)) {
            sources.disable(source.id);
        }
        for (std::string_view id : c.enabled) {
            sources.enable(id);
        }
        // Pending work runs to its end before the two answers are read, so whatever the source
        // changes set going is over by then.
        clock.runUntilIdle();
        EXPECT_EQ(LayoutReadiness::current().verdict, c.verdict) << ::testing::PrintToString(names);
        // The availability cache drops its answer when the enabled sources change.
        EXPECT_EQ(TypingFixLanguages::isAvailable(), c.available) << ::testing::PrintToString(names);
    }
}

TEST_F(LayoutReadinessTest, TheLaunchLineAndTheReportListTheClassifiedLayouts) {
    installBelarusian();
    installBritish();
    // Russian is named before Belarusian here, but the line and the report put Byelorussian first,
    // so their order is not the order of this request. Greek is enabled too and appears in neither
    // list.
    enableOnly({InputSources::russianID, "com.apple.keylayout.British", "com.apple.keylayout.Byelorussian",
                InputSources::greekID});
    LayoutReadiness::logAtLaunch();
    EXPECT_THAT(logLinesStarting("layout/readiness: "),
                ElementsAre("layout/readiness: latinUnsupported cyrillic=[com.apple.keylayout.Byelorussian "
                            "com.apple.keylayout.Russian] latin=[com.apple.keylayout.British]"));
    // The "enabled layouts" line prints the names passed as the second argument, not the current
    // state: two names are given while four sources are enabled. The empty third argument leaves
    // out the section on model files.
    std::string report = LayoutReadiness::report(LayoutReadiness::current(), {"British", "Russian"}, {});
    EXPECT_EQ(report, "=== can this machine switch the keyboard ===\n"
                      "enabled layouts: British, Russian\n"
                      "cyrillic: com.apple.keylayout.Byelorussian, com.apple.keylayout.Russian\n"
                      "latin:    com.apple.keylayout.British\n"
                      "\n"
                      "✗ none of the Latin layouts the layer knows is enabled.\n"
                      "  it knows: com.apple.keylayout.ABC, com.apple.keylayout.US, "
                      "com.apple.keylayout.USInternational-PC\n"
                      "  Text conversion still works; the system layout will never move,\n"
                      "  because the pair the switch is fail-closed to cannot form.\n"
                      "  Fix: System Settings -> Keyboard -> Input Sources -> add one of them.");

    enableOnly({"com.apple.keylayout.Byelorussian", InputSources::usID});
    // With no names passed the line reads "none", although two sources are enabled. Byelorussian
    // stands under "cyrillic" because it types it, but not under "it knows", and that difference
    // is what the cyrillicNotApple verdict expresses.
    EXPECT_THAT(LayoutReadiness::report(LayoutReadiness::current(), {}, {}),
                HasSubstr("enabled layouts: none\n"
                          "cyrillic: com.apple.keylayout.Byelorussian\n"
                          "latin:    com.apple.keylayout.US\n\n"
                          "✗ none of the Cyrillic layouts the layer knows is enabled.\n"
                          "  it knows: com.apple.keylayout.Russian, com.apple.keylayout.RussianWin\n"));
}

TEST_F(LayoutReadinessTest, TheRussianSwitchOffJudgesTheMachineWithoutRussian) {
    // With this variable set, Russian no longer counts as a Cyrillic layout. Russian with US would
    // otherwise be ready, as in the verdict table; here the verdict falls to Belarusian, which is
    // Cyrillic but not known, so it is cyrillicNotApple.
    setEnvironment("MARLET_NO_CYRILLIC_LAYOUT", "1");
    EXPECT_FALSE(TypingFixLanguages::isAvailable());
    EXPECT_EQ(LayoutReadiness::current().verdict, LayoutReadiness::Verdict::noCyrillic);
    installBelarusian();
    enableOnly({InputSources::russianID, InputSources::usID, "com.apple.keylayout.Byelorussian"});
    EXPECT_EQ(LayoutReadiness::current().verdict, LayoutReadiness::Verdict::cyrillicNotApple);
    EXPECT_FALSE(TypingFixLanguages::isAvailable());
}

// Each model file the build ships is checked by name, and each missing one is named; a missing
// folder is not a complete one.
TEST_F(LayoutReadinessTest, MissingModelFilesAreNamedInTheReport) {
    fs::path folder = home() / "layout-models";
    // The folder does not exist yet, so all 11 expected names are missing. An empty path gives the
    // same count and not an error.
    EXPECT_EQ(LayoutReadiness::missingModelFiles(folder).size(), 11u);
    EXPECT_EQ(LayoutReadiness::missingModelFiles({}).size(), 11u);
    fs::create_directories(folder);
    // Nine of the 11 files are written. One byte each is enough, since the check goes by name and
    // not by content.
    for (std::string_view name : LayoutReadiness::expectedModelFiles) {
        if (name != "el_freq.tsv" && name != "ru.json") {
            std::ofstream(folder / name) << "x";
        }
    }
    // Extra files do not make up for missing ones.
    std::ofstream(folder / "README.md") << "x";
    // Nine model files and two extras make 11 entries, so a check that only counted files would
    // wrongly pass here.
    std::ofstream(folder / "notes.txt") << "x";
    std::vector<std::string> missing = LayoutReadiness::missingModelFiles(folder);
    // The order is not alphabetical, or el_freq.tsv would come first. The report repeats the names
    // in the order of this list.
    EXPECT_THAT(missing, ElementsAre("ru.json", "el_freq.tsv"));
    // The report is given only the missing names, so the 9 is derived: 11 expected less 2 missing.
    // The warning comes after the verdict text, set off by a blank line.
    EXPECT_THAT(
        LayoutReadiness::report(LayoutReadiness::current(), {}, missing),
        HasSubstr("work\n\n⚠ bundle carries 9 of 11 layout models - this build is broken, not this machine\n"
                  "  missing: ru.json\n"
                  "  missing: el_freq.tsv"));
    // Once the two files exist the list is empty, and an empty list means the report carries no
    // warning at all.
    std::ofstream(folder / "el_freq.tsv") << "x";
    std::ofstream(folder / "ru.json") << "x";
    EXPECT_TRUE(LayoutReadiness::missingModelFiles(folder).empty());
    EXPECT_THAT(LayoutReadiness::report(LayoutReadiness::current(), {}, {}), Not(HasSubstr("⚠")));
    // The shipped folder is complete.
    EXPECT_TRUE(LayoutReadiness::missingModelFiles(fs::path(MARLET_SOURCE_DIR) / "layout/models").empty());
}

} // namespace
} // namespace marlet
