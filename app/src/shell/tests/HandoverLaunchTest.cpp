// An update handed over on the app's own launch: this process starts the new version's copy as the
// updater does (AppRelaunch::start), and the copies, the new version's and the one its keeper starts
// again, run Marlet's process entry in bundles of the test's home (AppCopiesTest), each launch ended
// at the step the row names.
#include "platform/foundation/Process.hpp"
#include "platform/update/BundleInstaller.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/AppRelaunch.hpp"
#include "shell/tests/AppCopies.hpp"
#include "tests/support/FinishedFirstRun.hpp"

#include <gtest/gtest.h>
#include <span>
#include <sstream>

namespace marlet {
namespace {

namespace fs = std::filesystem;
namespace BundleInstaller = platform::update::BundleInstaller;

// How a row ends the new version's launch, and what the log says of it then.
struct Way {
    std::string how;
    std::string told;
};
const Way exits{"exit", "it ended with status 1"};
const Way crashes{"crash", "it died of signal 11"};
const Way hangs{"hang", "it had not run 8 s after it came up"};

struct Row {
    std::string step;
    Way way;
    // Only its first launch ends so; else every launch of the new version does.
    bool once = false;
    // The launch ends so this long after the step began, on its main loop: in the quiet spell.
    std::optional<double> after = std::nullopt;
};

std::string nameOf(const Row& row) {
    return row.step + " " + row.way.how + (row.after ? " in the quiet spell" : "") +
           (row.once ? ", once" : ", at every start");
}

class HandoverLaunchTest : public testing::AppCopiesTest {
protected:
    fs::path place = home() / "Apps/Marlet.app";
    fs::path staging = home() / "Apps/.marlet-update-row";
    fs::path staged = staging / "unpacked/Marlet.app";
    fs::path aside = home() / "Apps/.marlet-failed-update-1.3";
    fs::path settings = home() / "Library/Preferences/com.marlet.json";
    static constexpr std::string_view personsKey = "handoverTestPersonsSetting";

    // 1.2 at the place, 1.3 staged beside it, a setting of the person's, and none of the last row.
    void prepare() {
        fs::remove_all(place.parent_path());
        fs::remove_all(home() / "helpers");
        fs::remove(home() / "faulted-once");
        makeBundle(place, "1.2");
        makeBundle(staged, "1.3");
        testing::finishFirstRunOfInstalledApp(home());
        auto stored = platform::parseJson(read(settings)).value_or(platform::Json::object());
        stored[std::string(personsKey)] = "the person's";
        (void)platform::Files::writeAtomically(settings, platform::dumpJson(stored));
    }
    bool personsSettingKept() const {
        auto stored = platform::parseJson(read(settings)).value_or(platform::Json::object());
        return platform::jsonString(stored, personsKey) == "the person's";
    }
    // Starts the new version's copy as the updater does, with the installed program as what its keeper
    // starts again, and runs the main loop until it said whether it came up.
    bool update() {
        std::optional<bool> came;
        AppRelaunch::start(
            staged, goneCopy, AppRelaunch::waitSteps, place / "Contents/MacOS/Marlet",
            [&came](bool cameUp) { came = cameUp; }, place);
        EXPECT_TRUE(testing::runMainUntil([&] { return came.has_value(); }, copiesBound));
        return came.value_or(false);
    }
    // The copy that holds the lock once the log from `from` on shows a line that begins with `line` and
    // a launch line after it.
    std::optional<int> runningAfter(std::size_t from, const std::string& line) {
        std::optional<int> holder;
        const bool ran = testing::runMainUntil(
            [&] {
                const auto lines = linesSince(from);
                const auto told = std::ranges::find_if(
                    lines, [&](const std::string& each) { return each.starts_with(line); });
                holder = lockHolder();
                return holder && told != lines.end() &&
                       std::find(told, lines.end(), "=== Marlet launched ===") != lines.end();
            },
            copiesBound);
        EXPECT_TRUE(ran) << "looked for: " << line << "\n" << ::testing::PrintToString(linesSince(from));
        return ran ? holder : std::nullopt;
    }
    static std::string executableOf(int pid) {
        std::error_code error;
        return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
    }
    // Every process of the failed copy is gone: its launch and what it started in a session of its own.
    bool failedCopyGone() const {
        const auto started = helpers();
        return !started.empty() && std::ranges::all_of(started, [](const auto& pids) {
            return testing::hasEnded(pids.first) && testing::hasEnded(pids.second);
        });
    }
    // Each row's update, its new version's launch failing as the row says, and what must hold then.
    void failEach(std::span<const Row> rows);
    // The person starts the bundle at the place again; what its launch logged from `from` on.
    std::vector<std::string> launchPlaceAgain() {
        const auto from = logLines().size();
        platform::Process::Options options;
        options.executable = (place / "Contents/MacOS/Marlet").string();
        options.environment = platform::Environment::current().all();
        auto launched = platform::Process::launch(options);
        EXPECT_TRUE(launched);
        EXPECT_TRUE(
            testing::runMainUntil([&] { return countSince(from, "AX trusted: true") == 1; }, copiesBound));
        if (launched) {
            launched->process->terminate();
            (void)launched->process->waitUntilExit();
        }
        return linesSince(from);
    }
};

// The launch's steps after the lock, the exchange's own among them, each made to fail: once, or at
// every start, by exiting, crashing or hanging in turn, and in the quiet spell after the last step.
std::vector<Row> everyLaunchFault() {
    const auto names = AppDelegate::launchStepNames();
    std::vector<Row> rows;
    const Way ways[] = {exits, crashes, hangs};
    auto step = std::ranges::find(names, "updates");
    EXPECT_NE(step, names.end());
    for (int index = 0; step != names.end(); ++step, ++index) {
        rows.push_back({std::string(*step), ways[index % 3], index % 2 == 1});
    }
    for (const Way& way : ways) {
        rows.push_back({std::string(names.back()), way, false, 0.3});
    }
    return rows;
}

// Wherever the new version's launch fails after the lock, and however: a Marlet runs again within
// seconds without the person starting it, the version it replaced, back at the place; the log says
// which version runs and why, the new one is kept aside once its trial was noted (else it goes with its
// staging folder), the person's settings are kept, and no process of the failed copy is left, not even
// what it started in a session of its own. A later start of the place runs the version back there and
// puts nothing back again.
void HandoverLaunchTest::failEach(std::span<const Row> rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(nameOf(row));
        prepare();
        useTiming(1, row.way.how == "hang" ? 8 : 60);
        useFault("1.3:" + row.step + "=" + row.way.how +
                 (row.after ? "@" + std::to_string(*row.after) : std::string()) + "+helper" +
                 (row.once ? ":once" : ""));
        const auto from = logLines().size();
        ASSERT_TRUE(update());

        const bool noted = row.step != "updates";
        const std::string told = noted ? "⚠ updater: the launch of 1.3 did not run to its end (" +
                                             row.way.told + "); 1.2 is back at " + place.string() +
                                             ", and 1.3 is kept aside in " + aside.string()
                                       : "⚠ relaunch: the new copy did not run its launch to its end (" +
                                             row.way.told + "); this copy runs again";
        const auto running = runningAfter(from, told);
        ASSERT_TRUE(running);
        EXPECT_EQ(executableOf(*running), (place / "Contents/MacOS/Marlet").string());
        EXPECT_EQ(BundleInstaller::versionOf(place), "1.2");
        EXPECT_EQ(BundleInstaller::versionOf(aside / "unpacked/Marlet.app"),
                  noted ? std::optional<std::string>("1.3") : std::nullopt);
        EXPECT_TRUE(testing::runMainUntil([&] { return failedCopyGone(); }, copiesBound))
            << "nothing of the failed copy is left";
        EXPECT_TRUE(personsSettingKept());
        EXPECT_TRUE(endCopy(*running));

        if (!row.once) {
            const auto again = launchPlaceAgain();
            EXPECT_TRUE(std::ranges::none_of(again, [](const std::string& line) {
                return line.starts_with("⚠ updater:") || line.starts_with("⚠ relaunch:");
            })) << ::testing::PrintToString(again);
        }
        EXPECT_FALSE(fs::exists(staging))
            << "nothing of the update stands beside the place but what is kept aside";
        EXPECT_TRUE(testing::runMainUntil([] { return testing::livingChildren().empty(); }, copiesBound));
    }
}

// The table in thirds, suites of their own that run side by side.
std::span<const Row> third(const std::vector<Row>& rows, std::size_t which) {
    const std::size_t size = (rows.size() + 2) / 3;
    const std::size_t first = std::min(rows.size(), which * size);
    return std::span(rows).subspan(first, std::min(size, rows.size() - first));
}
class HandoverFirstStepsTest : public HandoverLaunchTest {};
class HandoverMiddleStepsTest : public HandoverLaunchTest {};
class HandoverLastStepsTest : public HandoverLaunchTest {};

TEST_F(HandoverFirstStepsTest, WhereverTheNewVersionsLaunchFailsTheVersionItReplacedRunsAgain) {
    const auto rows = everyLaunchFault();
    failEach(third(rows, 0));
}

TEST_F(HandoverMiddleStepsTest, WhereverTheNewVersionsLaunchFailsTheVersionItReplacedRunsAgain) {
    const auto rows = everyLaunchFault();
    failEach(third(rows, 1));
}

TEST_F(HandoverLastStepsTest, WhereverTheNewVersionsLaunchFailsTheVersionItReplacedRunsAgain) {
    const auto rows = everyLaunchFault();
    failEach(third(rows, 2));
}

// The new version that runs its whole launch and its quiet spell keeps the place; the version it
// replaced goes then, and nothing of the update is left beside the bundle. Its keeper lets go of it.
TEST_F(HandoverLaunchTest, ANewVersionThatRanKeepsThePlaceAndTheOneItReplacedGoes) {
    prepare();
    useTiming(1, 60);
    useFault("");
    const auto from = logLines().size();
    ASSERT_TRUE(update());
    const auto running =
        runningAfter(from, "updater: the new version came up and took its place at " + place.string() +
                               "; 1.2 stays beside it in " + staging.string() + " until this launch has run");
    ASSERT_TRUE(running);
    EXPECT_TRUE(testing::runMainUntil(
        [&] {
            return countSince(from, "updater: 1.3 ran its launch and 1 s after it; 1.2 goes from " +
                                        staging.string()) == 1 &&
                   !fs::exists(staging);
        },
        copiesBound));
    EXPECT_EQ(BundleInstaller::versionOf(place), "1.3");
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(place.parent_path())) {
        beside.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(beside, std::vector<std::string>{"Marlet.app"});
    EXPECT_TRUE(testing::runMainUntil([] { return testing::livingChildren().empty(); }, copiesBound))
        << "its keeper let go of it";
    EXPECT_EQ(lockHolder(), running) << "and it runs on";
    EXPECT_TRUE(personsSettingKept());
    EXPECT_TRUE(endCopy(*running));
}

// The parent /proc names for `pid`.
int parentOf(int pid) {
    std::istringstream stat(testing::readFile("/proc/" + std::to_string(pid) + "/stat"));
    std::string text = stat.str();
    std::istringstream rest(text.substr(text.rfind(')') + 1));
    std::string state;
    int parent = 0;
    rest >> state >> parent;
    return parent;
}

// With no keeper left to start the replaced version again (it was killed, as when the session ends
// with the machine), the person's next start of the place, the new version that did not run, puts the
// replaced one back and hands over to it, which runs and says why.
TEST_F(HandoverLaunchTest, WithNoKeeperLeftThePersonsNextStartPutsTheReplacedVersionBack) {
    prepare();
    useTiming(1, 60);
    useFault("1.3:accessibility=hang+helper");
    const auto from = logLines().size();
    ASSERT_TRUE(update());
    ASSERT_TRUE(testing::runMainUntil([&] { return helpers().size() == 1; }, copiesBound));
    const auto [helper, launch] = helpers().front();
    const int keeper = parentOf(launch);
    ASSERT_GT(keeper, 1);
    ::kill(keeper, SIGKILL);
    ASSERT_TRUE(testing::runMainUntil([&] { return testing::hasEnded(keeper); }, copiesBound));
    ::kill(launch, SIGKILL);
    ::kill(helper, SIGKILL);
    ASSERT_TRUE(testing::runMainUntil([&] { return testing::hasEnded(launch); }, copiesBound));
    EXPECT_EQ(BundleInstaller::versionOf(place), "1.3") << "nothing put it back yet";

    platform::Process::Options options;
    options.executable = (place / "Contents/MacOS/Marlet").string();
    options.environment = platform::Environment::current().all();
    auto person = platform::Process::launch(options);
    ASSERT_TRUE(person);
    const auto running =
        runningAfter(from, "⚠ updater: the launch of 1.3 did not run to its end (it ended before "
                           "the launch ran, and no keeper saw how); 1.2 is back at " +
                               place.string());
    ASSERT_TRUE(running);
    EXPECT_NE(*running, person->process->processIdentifier());
    EXPECT_EQ(executableOf(*running), (place / "Contents/MacOS/Marlet").string());
    EXPECT_EQ(BundleInstaller::versionOf(place), "1.2");
    EXPECT_EQ(person->process->waitUntilExit(),
              (platform::Process::Termination{platform::Process::Termination::Reason::exit, 0}));
    EXPECT_EQ(countSince(from,
                         "service exit: the new version did not run; the version it replaced is back and "
                         "takes over"),
              1);
    EXPECT_TRUE(endCopy(*running));
}

// A new version whose bundle the system will not move into the place (a mount there, in the copy's own
// mount namespace) runs on from where it was staged, whole, with nothing to put back: the installed
// version keeps the place, and a later start of the place runs it and clears the staging folder.
TEST_F(HandoverLaunchTest, ANewVersionThatCannotTakeThePlaceRunsWhereItWasStaged) {
    prepare();
    useTiming(1, 60);
    useFault("");
    platform::Environment::current().set("MARLET_FAULTED_PLACE_MOUNTED", "1.3:" + place.string());
    const auto from = logLines().size();
    if (!update()) {
        GTEST_SKIP() << "this system gives the copy no mount namespace of its own";
    }
    const std::string notPlaced =
        "⚠ updater: the new version runs from " + staged.string() + " and could not take its place (";
    const auto running = runningAfter(from, notPlaced);
    ASSERT_TRUE(running);
    const auto lines = logLinesStarting(notPlaced);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(
        lines[0].ends_with("Device or resource busy); " + place.string() + " keeps the installed version"))
        << lines[0];
    EXPECT_EQ(executableOf(*running), (staged / "Contents/MacOS/Marlet").string());
    EXPECT_EQ(BundleInstaller::versionOf(place), "1.2");
    EXPECT_FALSE(BundleInstaller::findTrial(place)) << "nothing to put back";
    EXPECT_TRUE(endCopy(*running));
    platform::Environment::current().set("MARLET_FAULTED_PLACE_MOUNTED", "");

    const auto again = launchPlaceAgain();
    EXPECT_EQ(std::ranges::count(again,
                                 "updater: what an update left went: " + staging.string() + " (version 1.3)"),
              1)
        << ::testing::PrintToString(again);
    EXPECT_FALSE(fs::exists(staging));
}

} // namespace
} // namespace marlet
