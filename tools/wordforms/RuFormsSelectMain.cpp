// ru-forms-select: the е/ё policy steps of tools/wordforms/build-ru-forms (see YoPolicy.hpp).
//   ru-forms-select split DICTIONARY YE_WORDS SPELLINGS_DIC WORDS_DIC
//   ru-forms-select join WORD_FORMS SPELLING_FORMS OUTPUT
#include "platform/foundation/Files.hpp"
#include "tools/common/ProgramUsage.hpp"
#include "tools/wordforms/YoPolicy.hpp"
#include "wordforms/Alphabet.hpp"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The tools' outputs are data files that anyone may read.
constexpr unsigned kDataFileMode = 0644;

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Replaces the file whole, as every data tool does, rather than rewriting it in place.
void writeLines(const std::string& path, const std::vector<std::string>& lines, bool countFirst) {
    std::string text = countFirst ? std::to_string(lines.size()) + '\n' : std::string();
    for (const auto& line : lines) {
        text.append(line).push_back('\n');
    }
    if (auto written = marlet::platform::Files::writeAtomically(path, text, kDataFileMode); !written) {
        throw std::runtime_error(written.error().message());
    }
}

int split(char** args) {
    std::vector<std::string> lines = readLines(args[0]);
    lines.erase(lines.begin()); // the count line
    std::vector<std::string> yeWords;
    for (const auto& line : readLines(args[1])) {
        if (!line.starts_with('#')) {
            yeWords.push_back(line);
        }
    }
    auto parts = marlet::tools::YoPolicy({yeWords.begin(), yeWords.end()}).split(lines);
    writeLines(args[2], parts.spellings, true);
    writeLines(args[3], parts.words, true);
    std::cout << "ru-forms-select: " << parts.spellings.size() << " е-spelling lines, " << parts.words.size()
              << " other lines\n";
    return 0;
}

int join(char** args) {
    auto keys = marlet::tools::YoPolicy::select(readLines(args[0]), readLines(args[1]));
    std::vector<std::string> words;
    for (const auto& key : keys) {
        words.push_back(marlet::fst::enc::decode(key));
    }
    writeLines(args[2], words, false);
    std::cout << "ru-forms-select: " << words.size() << " word forms\n";
    return 0;
}

} // namespace

const marlet::tools::ProgramUsage
    usage("usage: ru-forms-select split DICTIONARY YE_WORDS SPELLINGS_DIC WORDS_DIC\n"
          "       ru-forms-select join WORD_FORMS SPELLING_FORMS OUTPUT\n");

// A file name that looks like an option is refused rather than read or written.
bool namesFiles(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        if (marlet::tools::ProgramUsage::isOption(argv[i])) {
            return false;
        }
    }
    return true;
}

int main(int argc, char** argv) {
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    if (!namesFiles(argc, argv)) {
        return usage.refuse();
    }
    try {
        std::string command = argc > 1 ? argv[1] : "";
        if (command == "split" && argc == 6) {
            return split(argv + 2);
        }
        if (command == "join" && argc == 5) {
            return join(argv + 2);
        }
        return usage.refuse();
    } catch (const std::exception& error) {
        std::cerr << "ru-forms-select: " << error.what() << '\n';
        return 1;
    }
}
