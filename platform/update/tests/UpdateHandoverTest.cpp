#include "platform/update/tests/UpdateCopies.hpp"

#include <cerrno>
#include <gtest/gtest.h>

namespace marlet::platform::update {
namespace {

namespace fs = std::filesystem;

// One way an update can be stopped: where a copy ends and how (MARLET_HANDOVER_END), or the exchange
// into the place failing with an errno, and what must hold afterwards.
struct Stop {
    std::string end;
    int exchangeFails = 0;
    std::string atPlace;   // the version at the place once every copy of the update has ended
    bool oldStays = false; // the running copy stays, its new copy never having come up
};

std::string nameOf(const Stop& stop) {
    return stop.exchangeFails ? "the exchange fails with errno " + std::to_string(stop.exchangeFails)
           : stop.end.empty() ? "nothing stops it"
                              : stop.end;
}

// Every step of the handover, with the copy at it ending in every way: the running copy before it
// staged the update and once it did; the new copy during its launch, once it said it came up, once it
// holds the lock and once its bundle took the place, each exiting with a failure, crashing, or killing
// the running copy and going on.
std::vector<Stop> everyStop() {
    std::vector<Stop> stops{{"", 0, "1.3"}, {"", EIO, "1.2"}};
    for (const char* step : {"checked", "staged"}) {
        for (const char* how : {"exit", "kill"}) {
            stops.push_back({std::string(step) + "=" + how, 0, "1.2"});
        }
    }
    for (const std::string step : {"launching", "came-up", "locked", "placed"}) {
        for (const std::string how : {"exit", "crash", "kill-old"}) {
            // Killing the running copy leaves the new one to go on; a new copy that ends on its own
            // leaves the old bundle at the place until its own bundle took it.
            const bool goesOn = how == "kill-old";
            stops.push_back({step + "=" + how, 0, goesOn || step == "placed" ? "1.3" : "1.2",
                             !goesOn && step == "launching"});
        }
    }
    return stops;
}

class UpdateHandoverTest : public UpdateCopiesTest {};

// Whatever stops an update, and wherever: once its copies have ended, the bundle at the place comes up
// when launched (never neither it nor one that takes its place), that launch leaves no staging folder
// beside it, a running copy that stayed left no child of its own unreaped, and no copy of the update
// still runs.
TEST_F(UpdateHandoverTest, WhereverAnUpdateStopsThePlaceHoldsABundleThatComesUp) {
    const fs::path source = home.path() / "build/Marlet.app";
    makeBundle(source, "1.3");
    for (const Stop& stop : everyStop()) {
        SCOPED_TRACE(nameOf(stop));
        fs::remove_all(place.parent_path());
        fs::remove(record);
        makeBundle(place, "1.2");
        Environment::Variables stopping{{"MARLET_HANDOVER_END", stop.end}};
        if (stop.exchangeFails) {
            stopping["MARLET_HANDOVER_TAKE_PLACE_FAILS"] = std::to_string(stop.exchangeFails);
        }

        install(source, stopping);
        ASSERT_TRUE(everyCopyEnded()) << "no copy of the update still runs";
        EXPECT_EQ(versionAt(place), stop.atPlace);
        const auto old = said("old");
        EXPECT_EQ(std::ranges::count(old, "stays, zombies 0"), stop.oldStays ? 1 : 0)
            << ::testing::PrintToString(old);
        if (stop.exchangeFails) {
            const auto lines = said("new");
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(" not placed: exchange "), std::string::npos) << lines[0];
            EXPECT_EQ(stagingFolders().size(), 1u) << "the new copy ran from where it was staged, whole";
        }

        EXPECT_EQ(launchPlace(), cameUpAt(place, stop.atPlace));
        EXPECT_TRUE(stagingFolders().empty()) << "the next launch clears what the update left";
        EXPECT_TRUE(everyCopyEnded());
    }
}

} // namespace
} // namespace marlet::platform::update
