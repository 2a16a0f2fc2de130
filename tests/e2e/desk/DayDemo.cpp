// One person's day on the stand-in desktop, for the run command: each part played on one desk, and
// for each what the person did, what landed, the windows drawn and how long it took; then the real
// app's resident memory at rest in the day's home, beside its figure after a plain launch.
#include "tests/e2e/desk/DayParts.hpp"
#include "tests/support/ResidentAtRest.hpp"
#include "tests/support/TempHome.hpp"
#include "tools/common/ProgramUsage.hpp"

#include <cstdio>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

const marlet::tools::ProgramUsage
    usage("usage: day-demo [FOLDER]\n"
          "Plays one person's day through Marlet on the stand-in desktop and "
          "draws its windows into FOLDER (build/run/day when none is given).\n");

void print(const marlet::testing::DayPart& part) {
    std::cout << "=== " << part.name << '\n';
    for (const auto& line : part.did) {
        std::cout << "  did: " << line << '\n';
    }
    for (const auto& [what, text] : part.landed) {
        std::cout << "  " << what << ": \"" << text << "\"\n";
    }
    for (const auto& picture : part.pictures) {
        std::cout << "  drawn: " << picture.string() << '\n';
    }
    for (const auto& line : part.warnings) {
        std::cout << "  log warning: " << line << '\n';
    }
    for (const auto& line : part.problems) {
        std::cout << "  PROBLEM: " << line << '\n';
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", part.wallSeconds);
    std::cout << "  took " << seconds << " s of wall time\n";
}

} // namespace

int main(int argc, char** argv) {
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    if (argc > 2 || (argc == 2 && marlet::tools::ProgramUsage::isOption(argv[1]))) {
        return usage.refuse();
    }
    const std::filesystem::path out = std::filesystem::absolute(argc > 1 ? argv[1] : "build/run/day");
    namespace DayParts = marlet::testing::DayParts;
    marlet::testing::DayDesk desk(out);
    if (!desk.app().ready()) {
        std::cerr << "the recognition worker did not start\n";
        return 1;
    }
    std::vector<marlet::testing::DayPart> day;
    for (auto* part : {&DayParts::writing, &DayParts::mail, &DayParts::call, &DayParts::evening,
                       &DayParts::quitAndRelaunch}) {
        day.push_back(part(desk));
        print(day.back());
    }
    // The real app launched at rest in the day's home, beside a plain launch in a fresh one.
    desk.app().quit();
    marlet::testing::TempHome fresh;
    for (const auto& [what, home] :
         {std::pair{"after the day", desk.app().home()}, {"after a plain launch", fresh.path()}}) {
        std::string failure;
        const auto resident = marlet::testing::ResidentAtRest::measure(MARLET_APP_EXECUTABLE, home, failure);
        if (!resident) {
            std::cout << "resident memory " << what << ": not measured, " << failure << '\n';
            continue;
        }
        char figures[160];
        std::snprintf(figures, sizeof figures,
                      "%.1f MiB (anonymous %.1f, file-backed %.1f, proportional %.1f)", resident->rss,
                      resident->anon, resident->file, resident->pss);
        std::cout << "resident memory of Marlet at rest " << what << ": " << figures << '\n';
    }
    bool clean = true;
    for (const auto& part : day) {
        clean = clean && part.problems.empty();
    }
    return clean ? 0 : 1;
}
