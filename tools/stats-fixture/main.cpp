// stats-fixture FILE [SEED]: writes five years of a person's statistics to FILE (a
// monthly-stats.json), the same for the same seed, for scenes and benchmarks to load through the
// statistics store.
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tools/stats-fixture/StatsFixture.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace marlet;

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: stats-fixture FILE [SEED]\n");
        return 2;
    }
    std::uint64_t seed = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : tools::StatsFixture::defaultSeed;
    platform::Platform platform(
        std::make_shared<platform::ManualClock>(1000.0, tools::StatsFixture::defaultNow()));
    if (!tools::StatsFixture::write(argv[1], seed)) {
        std::fprintf(stderr, "stats-fixture: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", argv[1]);
    return 0;
}
