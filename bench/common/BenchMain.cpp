// The benchmark programs' entry: Google Benchmark's own, but with "-h" asking for the options as
// "--help" does, and an option it does not know refused with exit 2, as every program of ours does.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    static char help[] = "--help";
    const std::string name = argc > 0 ? argv[0] : "benchmark";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            argv[i] = help;
            // The library's list of options follows, and it exits 0.
            std::printf("usage: %s [OPTION...]\n", name.c_str());
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        std::fprintf(stderr, "usage: %s [OPTION...]\n       %s --help lists the options\n", name.c_str(),
                     name.c_str());
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
