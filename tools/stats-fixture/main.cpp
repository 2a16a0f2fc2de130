// stats-fixture FILE [SEED]: writes five years of a person's statistics to FILE (a
// monthly-stats.json), the same for the same seed, for scenes and benchmarks to load through the
// statistics store.
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tools/common/ProgramUsage.hpp"
#include "tools/stats-fixture/StatsFixture.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace marlet;

int main(int argc, char** argv) {
    const tools::ProgramUsage usage("usage: stats-fixture FILE [SEED]\n");
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    if (argc < 2 || argc > 3 || tools::ProgramUsage::isOption(argv[1])) {
        return usage.refuse();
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
