// One person's day on the stand-in desktop, for the run command: the morning's first run on a new
// person's Mac, then each later part played on one desk, and for each what the person did, what
// landed, the windows drawn and how long it took; then the real app's resident memory at rest in the
// day's home, beside its figure after a plain launch.
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "tests/e2e/desk/DayAccount.hpp"
#include "tests/e2e/desk/DayParts.hpp"
#include "tests/e2e/desk/DemoLog.hpp"
#include "tests/support/FinishedFirstRun.hpp"
#include "tests/support/ResidentAtRest.hpp"
#include "tests/support/TempHome.hpp"
#include "tools/common/ProgramUsage.hpp"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const marlet::tools::ProgramUsage
    usage("usage: day-demo [--log FILE] [FOLDER]\n"
          "Plays one person's day through Marlet on the stand-in desktop and "
          "draws its windows into FOLDER (build/run/day when none is given);\n"
          "the app's whole log, both launches' of it, goes to FILE (FOLDER/day.log when none is given).\n");

void print(const marlet::testing::DayPart& part) {
    marlet::testing::DayAccount::tell(std::cout, part);
}

// Plays the day's parts on one desk, printing each, and leaves a copy of the day's home in `kept`.
bool playTheDay(const std::filesystem::path& pictures, const std::filesystem::path& kept,
                const std::filesystem::path& log, std::vector<marlet::testing::DayPart>& day) {
    namespace DayParts = marlet::testing::DayParts;
    {
        // A platform and a home of its own, gone before the later parts' desk makes its own.
        marlet::testing::MorningDesk morning(pictures);
        day.push_back(DayParts::morning(morning));
        print(day.back());
        if (!marlet::testing::DemoLog::keep(log)) {
            return false;
        }
    }
    marlet::testing::DayDesk desk(pictures);
    if (!desk.app().ready()) {
        return false;
    }
    for (auto* part : {&DayParts::writing, &DayParts::mail, &DayParts::call, &DayParts::settings,
                       &DayParts::evening, &DayParts::quitAndRelaunch}) {
        day.push_back(part(desk));
        print(day.back());
    }
    desk.app().quit();
    if (!marlet::testing::DemoLog::keep(log, true)) {
        return false;
    }
    // Sockets and other special files of the run stay behind.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(desk.app().home(), ignored)) {
        const auto target = kept / std::filesystem::relative(entry.path(), desk.app().home());
        if (entry.is_symlink()) {
            std::filesystem::copy_symlink(entry.path(), target, ignored);
        } else if (entry.is_directory()) {
            std::filesystem::create_directories(target, ignored);
        } else if (entry.is_regular_file()) {
            std::filesystem::copy_file(entry.path(), target, ignored);
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    const auto arguments = marlet::testing::DemoLog::Arguments::parse(argc, argv);
    if (!arguments) {
        return usage.refuse();
    }
    const std::filesystem::path out = std::filesystem::absolute(arguments->operand.value_or("build/run/day"));
    const std::filesystem::path kept = arguments->log.value_or(out / "day.log");
    // The day's home is copied before the desk goes: the real app measured in it is the only one.
    marlet::testing::TempHome dayHome;
    std::vector<marlet::testing::DayPart> day;
    if (!playTheDay(out, dayHome.path(), kept, day)) {
        std::cerr << "the recognition worker did not start, or the log could not be kept\n";
        return 1;
    }
    // A plain launch as the launch memory benchmark makes it: a new home past its first run.
    marlet::testing::TempHome fresh;
    marlet::testing::finishFirstRunOfInstalledApp(fresh.path());
    // The measuring launches processes, which the platform does.
    marlet::platform::Platform platform{std::make_shared<marlet::platform::ManualClock>()};
    for (const auto& [what, home] :
         {std::pair{"after the day", dayHome.path()}, {"after a plain launch", fresh.path()}}) {
        std::string failure;
        const auto resident = marlet::testing::ResidentAtRest::measure(
            MARLET_APP_EXECUTABLE, home, marlet::PrefsWindow::aheadAfterLaunch + marlet::PrefsWindow::aheadHeld, failure);
        if (!resident) {
            std::cout << "the memory Marlet holds at rest " << what << ": not measured, " << failure << '\n';
            continue;
        }
        char figures[32];
        std::snprintf(figures, sizeof figures, "%.1f MiB", resident->rss);
        std::cout << "the memory Marlet holds at rest " << what << ": " << figures << '\n';
    }
    marlet::testing::DemoLog::nameWhole(std::cout, kept);
    bool clean = true;
    for (const auto& part : day) {
        clean = clean && part.problems.empty();
    }
    return clean ? 0 : 1;
}
