/*
 * Drives ScreenContextProbe through environment variables and checks the lines it hands to a print
 * callback. Without a window title it prints a table over the running applications; with one it
 * reads a single Safari window, and can write the page text to a file. The tests also pin who may
 * start it, what it says when a permission is missing, and how it treats an output path that is
 * already taken.
 */
#include "screenreply/ScreenContextProbe.hpp"

#include "platform/desktop/AXNode.hpp"
#include "platform/desktop/StandInWebPage.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/FileMode.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace marlet {
namespace {

class ScreenContextProbeTest : public testing::AppTest {
protected:
    std::vector<std::string> printed;
    // Each line arrives as a view, so it is copied into `printed` to outlive the call.
    ScreenContextProbe::Print print = [this](std::string_view line) { printed.emplace_back(line); };

    // The window's text is a run of `length` letters, so the expected character counts are known
    // exactly.
    std::shared_ptr<platform::StandInApp> appWithText(const std::string& bundleID, const std::string& name,
                                                      const std::string& title, std::size_t length) {
        auto app = launch(bundleID, name);
        auto window = app->addWindow(title, platform::Rect{{0, 0}, {900, 600}});
        app->modify([&] {
            auto node = platform::AXNode::make("AXStaticText");
            node->set("AXValue", platform::AXValue(std::string(length, 'w')));
            window->addChild(node);
        });
        return app;
    }
    // Passing nullopt gives the variable no value, which lets one helper cover the unset case too.
    void set(const char* name, std::optional<std::string> value) {
        platform::Environment::current().set(name, std::move(value));
    }
};

TEST_F(ScreenContextProbeTest, TheLevelIsASignedDecimalAndOnlyDeveloperBuildsStartIt) {
    // A sign is accepted, and a value that isn't a number counts as 0. A launch starts the probe
    // from level 1 up, so -1 parses but starts nothing.
    for (auto [value, level] : std::vector<std::pair<std::optional<std::string>, long long>>{
             {std::nullopt, 0}, {"0", 0}, {"abc", 0}, {"", 0}, {"1", 1}, {"+2", 2}, {"2", 2}, {"-1", -1}}) {
        set("MARLET_SCREEN_CONTEXT_PROBE", value);
        EXPECT_EQ(ScreenContextProbe::level(), level) << value.value_or("unset");
        EXPECT_EQ(ScreenContextProbe::startsAtLaunch(true), level >= 1);
    }
    EXPECT_TRUE(logLinesStarting("Screen context probe refused").empty());
    set("MARLET_SCREEN_CONTEXT_PROBE", "1");
    // The refusal is logged only when the probe was asked for in another kind of build; the loop
    // above leaves the log empty.
    EXPECT_FALSE(ScreenContextProbe::startsAtLaunch(false));
    EXPECT_EQ(logCount("Screen context probe refused: it runs only in developer builds"), 1);
}

TEST_F(ScreenContextProbeTest, TheTableMeasuresEveryRegularApplicationInNameOrder) {
    desktop.permissions().setAccessibilityTrusted(true);
    // Launched in reverse order, so the table can't come out right by launch order alone.
    appWithText("com.example.zed", "Zed", "", 200);
    appWithText("com.example.alpha", "Alpha", "", 199);
    set("MARLET_SCREEN_CONTEXT_PROBE", "+2");
    ScreenContextProbe::run(print);
    // Three heading lines, three application rows and a preview line for each of the two
    // applications with text. Finder is the third application, running without being launched
    // here.
    ASSERT_EQ(printed.size(), 8u) << ::testing::PrintToString(printed);
    EXPECT_EQ(printed[0], "Accessibility yield probe over 3 apps");
    EXPECT_EQ(printed[1], "AX trusted: true");
    EXPECT_EQ(printed[2], std::string(72, '-'));
    // 199 against 200 characters is the edge between needing OCR and doing without it. The two
    // nodes are the window and its text, and the preview below is cut to 160 characters.
    EXPECT_EQ(
        printed[3],
        "Alpha                  selection      0, window     199 chars,     0 ms, nodes     2 — OCR needed");
    EXPECT_EQ(printed[4], "    ↳ " + std::string(160, 'w'));
    // Only the start of the row is compared, since this test sets none of Finder's window figures.
    EXPECT_EQ(printed[5].rfind("Finder                 selection      0, window ", 0), 0u);
    EXPECT_EQ(printed[6], "Zed                    selection      0, window     200 chars,     0 ms, nodes    "
                          " 2 — AX is enough");
    EXPECT_EQ(printed[7], "    ↳ " + std::string(160, 'w'));
}

TEST_F(ScreenContextProbeTest, AnUntrustedProbeSaysItsZerosMeanNothingAndOCRIsTriedBelowTwoHundred) {
    desktop.permissions().setAccessibilityTrusted(false);
    set("MARLET_SCREEN_CONTEXT_PROBE", "1");
    set("MARLET_OCR_PROBE", "1");
    desktop.permissions().setScreenCaptureGranted(false);
    ScreenContextProbe::run(print);
    ASSERT_GE(printed.size(), 5u);
    EXPECT_EQ(printed[1],
              "AX trusted: false  ← ZEROS BELOW MEAN NOTHING, run the binary from the bundle that holds "
              "the permission");
    // Follows directly on the first application's row. Capture isn't granted, so the OCR attempt
    // ends in a reason and not in a character count.
    EXPECT_EQ(printed[4], "    ↳ OCR: no Screen Recording permission");
}

TEST_F(ScreenContextProbeTest, TheScopedProbeReadsOnlyTheNamedSafariWindow) {
    set("MARLET_SCREEN_CONTEXT_PROBE", "1");
    set("MARLET_SCREEN_CONTEXT_PROBE_WINDOW_TITLE", "Статья — Safari");
    // The window title is the right one but the application isn't, and the refusal is the only
    // output: no table is printed.
    appWithText("com.google.Chrome", "Chrome", "Статья — Safari", 50);
    ScreenContextProbe::run(print);
    EXPECT_EQ(printed, std::vector<std::string>{"Scoped probe refused: Safari is not frontmost"});

    printed.clear();
    // One letter short of the requested title, so a prefix isn't enough.
    appWithText("com.apple.Safari", "Safari", "Статья — Safar", 50);
    ScreenContextProbe::run(print);
    EXPECT_EQ(printed, std::vector<std::string>{"Scoped probe refused: window title mismatch"});
}

TEST_F(ScreenContextProbeTest, TheOutputFileIsCreatedPrivateAndAnExistingPathIsRefused) {
    desktop.permissions().setAccessibilityTrusted(true);
    set("MARLET_SCREEN_CONTEXT_PROBE", "1");
    set("MARLET_SCREEN_CONTEXT_PROBE_WINDOW_TITLE", "Page");
    auto safari = launch("com.apple.Safari", "Safari");
    safari->addWindow("Page", platform::Rect{{0, 0}, {900, 600}});
    platform::StandInWebPage page(safari);
    page.addStaticText("Текст страницы для проверки");
    const auto output = home() / "probe.txt";
    set("MARLET_SCREEN_CONTEXT_PROBE_OUTPUT", output.string());
    ScreenContextProbe::run(print);
    ASSERT_EQ(printed.size(), 1u);
    // 27 counts characters: the Cyrillic text takes 51 bytes in UTF-8.
    EXPECT_EQ(printed[0].rfind("Scoped Safari probe: trusted=true chars=27 nodes=", 0), 0u) << printed[0];
    std::ifstream in(output);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Текст страницы для проверки");
    EXPECT_EQ(testing::modeOf(output), 0600);

    printed.clear();
    // The file of the first run has to go first, since a symbolic link can't be created over an
    // existing path.
    std::filesystem::remove(output);
    const auto decoy = home() / "decoy.txt";
    // The temporary stream is closed at the end of the statement, so the decoy is complete on disk
    // before the probe runs.
    std::ofstream(decoy) << "theirs";
    std::filesystem::create_symlink(decoy, output);
    ScreenContextProbe::run(print);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1],
              "Scoped probe refused: output path already exists, not written: " + output.string());
    std::ifstream kept(decoy);
    // Following the link would have replaced this content with the page text, so it shows that the
    // probe didn't write through it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "theirs");
}

} // namespace
} // namespace marlet
