// secret-corpus PATH...: every text file under each PATH (a file, or a folder read through, links not
// followed) through both exits of the one reading of secrets. Prints each line where a secret's key
// stands or an exit hid something, with what each exit makes of it, and each line where their spans
// differ; then the figures.
// Exits 1 when a line differs.
#include "platform/foundation/Text.hpp"
#include "tools/common/ProgramUsage.hpp"
#include "tools/secret-corpus/SecretCorpus.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>

using namespace marlet;
namespace fs = std::filesystem;

namespace {

// The files a program reads as text: no NUL in them, UTF-8 throughout, 4 MiB at the most.
bool readText(const fs::path& path, std::string& text) {
    std::error_code error;
    if (fs::file_size(path, error) > 4 * 1024 * 1024 || error) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    return in.good() || in.eof() ? text.find('\0') == std::string::npos && platform::Text::isValidUtf8(text)
                                 : false;
}

void report(const fs::path& path, tools::SecretCorpus& corpus) {
    std::string text;
    if (!readText(path, text)) {
        return;
    }
    for (const auto& line : corpus.read(text)) {
        std::printf("%s:%zu:%s\n    text:   %s\n    ai:     %s\n    report: %s\n", path.c_str(), line.number,
                    !line.difference.empty() ? (" DIFFERS: " + line.difference).c_str()
                    : line.holdsKey          ? " key"
                                             : " hidden",
                    line.text.c_str(), line.sentToAI.c_str(), line.reported.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    const tools::ProgramUsage usage("usage: secret-corpus PATH...\n");
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    if (argc < 2) {
        return usage.refuse();
    }
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (tools::ProgramUsage::isOption(argv[i])) {
            return usage.refuse();
        }
        if (!fs::exists(fs::symlink_status(argv[i], error))) {
            std::fprintf(stderr, "secret-corpus: no such file or folder: %s\n", argv[i]);
            return tools::ProgramUsage::refusedStatus;
        }
    }
    tools::SecretCorpus corpus;
    for (int i = 1; i < argc; ++i) {
        const fs::path root = argv[i];
        std::error_code error;
        if (fs::is_regular_file(fs::symlink_status(root, error))) {
            report(root, corpus);
            continue;
        }
        for (auto it =
                 fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file(error) && !it->is_symlink(error)) {
                report(it->path(), corpus);
            }
        }
    }
    const auto& totals = corpus.totals();
    std::printf("files %zu, lines %zu, lines with a secret's key %zu, spans hidden for the AI services %zu, "
                "values hidden in the report %zu, lines where the exits differ %zu\n",
                totals.files, totals.lines, totals.linesWithKeys, totals.hiddenForAI, totals.hiddenInReport,
                totals.linesThatDiffer);
    return totals.linesThatDiffer == 0 ? 0 : 1;
}
