// layout-eval: the word evaluator over lines of a table, with the shipped models.
//   layout-eval [--models DIR]              reads "<typed>\t<source id>" lines from standard input
//                                           and prints "<keep or convert>\t<word>\t<reason>" for each
//   layout-eval [--models DIR] --held-out   prints the held-out table (see HeldOutWords.hpp)
//   layout-eval [--models DIR] --summary    reads the held-out table and prints its figures; lines
//                                           that are no rows are named on standard error and make
//                                           it exit 1
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "tools/common/ProgramUsage.hpp"
#include "tools/layout-eval/HeldOutWords.hpp"
#include "tools/layout-eval/LayoutEvalSession.hpp"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

using namespace marlet;
using namespace marlet::tools;

namespace {

namespace fs = std::filesystem;

// The app's defaults: a fresh home, so that no setting of the person running it takes part.
struct ScratchHome {
    fs::path path;
    ScratchHome() {
        std::string pattern = (fs::temp_directory_path() / "layout-eval-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch home under " +
                                     fs::temp_directory_path().string());
        }
        path = pattern;
        ::setenv("HOME", path.c_str(), 1);
    }
    ~ScratchHome() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const tools::ProgramUsage usage("usage: layout-eval [--models DIR] [--held-out | --summary]\n");

} // namespace

int main(int argc, char** argv) {
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    fs::path models = fs::path(MARLET_SOURCE_DIR) / "layout/models";
    std::string mode;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--models" && i + 1 < argc) {
            models = argv[++i];
        } else if (argument == "--held-out" || argument == "--summary") {
            mode = argument;
        } else {
            return usage.refuse();
        }
    }
    ScratchHome home;
    platform::Platform platform(std::make_shared<platform::ManualClock>());
    platform.shared<platform::Desktop>();
    if (mode == "--held-out") {
        for (const HeldOutWords::Row& row : HeldOutWords::make(models)) {
            std::cout << HeldOutWords::line(row) << "\n";
        }
        return 0;
    }
    LayoutEvalSession session(models);
    if (mode == "--summary") {
        LayoutEvalSession::Summary summary = session.summarize(std::cin);
        std::cout << summary.text;
        for (const std::string& line : summary.malformed) {
            std::cerr << "layout-eval: " << line << "\n";
        }
        return summary.malformed.empty() ? 0 : 1;
    }
    for (std::string line; std::getline(std::cin, line);) {
        std::cout << session.judgeLine(line) << "\n" << std::flush;
    }
    return 0;
}
