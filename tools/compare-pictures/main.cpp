// compare-pictures BEFORE AFTER [--tolerance N] [--skip NAME]... [--marked DIR]: compares every PNG of
// BEFORE with the file of the same name in AFTER, pixel by pixel, and prints for each that differs the
// largest difference of a channel (0 to 255, premultiplied as drawn), how many pixels differ and the
// box around them; then how many were compared and the largest difference of all. With --marked, each
// picture that differs is written to DIR as AFTER's, faded, with the differing pixels in magenta.
// Exits 1 when a picture is missing, of another size or differs by more than the tolerance (0: none
// may differ).
#include "tools/common/ProgramUsage.hpp"
#include "tools/compare-pictures/PictureComparison.hpp"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace marlet;

int main(int argc, char** argv) {
    const tools::ProgramUsage usage(
        "usage: compare-pictures BEFORE AFTER [--tolerance N] [--skip NAME]... [--marked DIR]\n"
        "Compares every PNG of the folder BEFORE with the one of the same name in AFTER, pixel by pixel,\n"
        "and names each that differs with its largest channel difference (0 to 255) and how many pixels\n"
        "differ. Exits 1 when one is missing, of another size, or differs by more than N (default 0).\n"
        "--skip NAME leaves out NAME.png; --marked DIR writes each that differs there, its differing\n"
        "pixels in magenta.\n");
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    std::vector<std::string> folders;
    std::set<std::string> skipped;
    int tolerance = 0;
    std::string marked;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--tolerance" || argument == "--skip" || argument == "--marked") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (argument == "--marked") {
                marked = value;
            } else if (argument == "--skip") {
                skipped.insert(value + ".png");
            } else {
                char* end = nullptr;
                const long parsed = std::strtol(value.c_str(), &end, 10);
                if (value.empty() || *end != '\0' || parsed < 0 || parsed > 255) {
                    return usage.refuse();
                }
                tolerance = static_cast<int>(parsed);
            }
        } else if (tools::ProgramUsage::isOption(argument)) {
            return usage.refuse();
        } else {
            folders.push_back(argument);
        }
    }
    if (folders.size() != 2) {
        return usage.refuse();
    }
    const tools::FolderComparison result =
        tools::compareFolders(folders[0], folders[1], tolerance, skipped, marked);
    for (const std::string& line : result.lines) {
        std::printf("%s\n", line.c_str());
    }
    std::printf(
        "%d pictures compared, %d equal, %d differing, largest difference %d (tolerance %d), %d failed\n",
        result.compared, result.equal, result.differing, result.largest, tolerance, result.failed);
    return result.failed > 0 ? 1 : 0;
}
