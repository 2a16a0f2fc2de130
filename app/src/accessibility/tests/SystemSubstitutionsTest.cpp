/*
 * Checks how an application is judged to use the system's text substitutions or to carry its own
 * text stack, and how the substitution settings are read and logged. The fixture launches made-up
 * applications with a chosen list of frameworks, and the verdict follows from those names. The
 * settings come from defaults suites that the tests fill first, one for the application and one
 * for the global domain. Both halves log under the same prefix and skip repeats, so the tests
 * count log lines as well as results.
 */
#include "accessibility/SystemSubstitutions.hpp"

#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

class SystemSubstitutionsTest : public testing::AppTest {
protected:
    std::optional<platform::RunningApplication> launch(std::string name,
                                                       std::vector<std::string> frameworks) {
        platform::StandInApp::Profile profile;
        profile.bundleIdentifier = "com.example." + name;
        profile.localizedName = name;
        profile.bundlePath = "/Applications/" + name + ".app";
        profile.frameworks = std::move(frameworks);
        auto app = desktop.workspace().launch(profile);
        return desktop.workspace().runningApplication(app->pid());
    }
};

TEST_F(SystemSubstitutionsTest, OwnTextStacksAreToldByTheirFrameworks) {
    struct Case {
        std::string name;
        std::vector<std::string> frameworks;
        bool applies;
    };
    // One telling framework among several is enough: Slack lists Squirrel first and is still
    // recognised by Electron. Lower shows that case counts, since qtcore.framework is not taken
    // for QtCore.framework.
    for (const Case& c :
         std::vector<Case>{{"Slack", {"Squirrel.framework", "Electron Framework.framework"}, false},
                           {"Telegram", {"QtCore.framework"}, false},
                           {"Spotify", {"Chromium Embedded Framework.framework"}, false},
                           {"Lower", {"qtcore.framework"}, true},
                           {"Plain", {}, true}}) {
        EXPECT_EQ(SystemSubstitutions::appliesTo(launch(c.name, c.frameworks)), c.applies) << c.name;
    }
    // With no application the substitutions are taken to apply, and nothing is logged: the five
    // lines below belong to the five cases.
    EXPECT_TRUE(SystemSubstitutions::appliesTo(std::nullopt));
    EXPECT_THAT(
        logLinesStarting("env/substitutions:"),
        ElementsAre("env/substitutions: Slack carries its own text stack — system substitutions do not apply "
                    "here",
                    "env/substitutions: Telegram carries its own text stack — system substitutions do not "
                    "apply here",
                    "env/substitutions: Spotify carries its own text stack — system substitutions do not "
                    "apply here",
                    "env/substitutions: Lower uses system text input — macOS substitutions apply here",
                    "env/substitutions: Plain uses system text input — macOS substitutions apply here"));
}

TEST_F(SystemSubstitutionsTest, TheFirstVerdictOfAnApplicationIsKept) {
    auto app = launch("Editor", {});
    EXPECT_TRUE(SystemSubstitutions::appliesTo(app));
    // Asking again gives the same verdict without a second log line.
    EXPECT_TRUE(SystemSubstitutions::appliesTo(app));
    EXPECT_EQ(logLinesStarting("env/substitutions:").size(), 1u);
}

TEST_F(SystemSubstitutionsTest, PreferencesComeFromTheAppThenTheGlobalDomain) {
    auto global = platform::Defaults::suite(platform::Defaults::globalDomain);
    // An assertion rather than an expectation, because the next line dereferences the suite.
    ASSERT_TRUE(global);
    (void)global->set("NSAutomaticSpellingCorrectionEnabled", false);
    auto app = platform::Defaults::suite("com.example.Editor");
    ASSERT_TRUE(app);
    (void)app->set("NSAutomaticDashSubstitutionEnabled", true);
    (void)app->set("NSAutomaticQuoteSubstitutionEnabled", "yes"); // not a boolean: absent
    // The application has no value of its own for this key, so the global false is used.
    EXPECT_EQ(SystemSubstitutions::preference("NSAutomaticSpellingCorrectionEnabled", "com.example.Editor"),
              false);
    // "default" means that neither domain holds a usable boolean. Here spelling is off from the
    // global domain and dashes are on from the application.
    EXPECT_EQ(
        SystemSubstitutions::summary(std::string("com.example.Editor")),
        "spelling correction: off, capitalization: default, double-space period: default, smart quotes: "
        "default, smart dashes: on");
    SystemSubstitutions::log(std::string("com.example.Editor"), "Editor");
    // The same identifier with unchanged settings adds no line, even under another label.
    SystemSubstitutions::log(std::string("com.example.Editor"), "Editor (again)");
    // Without an identifier only the global domain counts: spelling stays off, while dashes fall
    // back to default.
    SystemSubstitutions::log(std::nullopt, "Helper");
    EXPECT_THAT(
        logLinesStarting("env/substitutions:"),
        ElementsAre("env/substitutions: spelling correction: off, capitalization: default, double-space "
                    "period: default, smart quotes: default, smart dashes: on [Editor]",
                    "env/substitutions: spelling correction: off, capitalization: default, double-space "
                    "period: default, smart quotes: default, smart dashes: default [Helper]"));
}

} // namespace
} // namespace marlet
