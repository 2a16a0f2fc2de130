// marlet-fst-build: writes an automaton file from a word list.
//   marlet-fst-build [--map] [--alphabet FILE] INPUT OUTPUT
// INPUT holds one word per line, or for --map "word<TAB>value" with an unsigned 64-bit value. Words
// are lower-cased and encoded with the alphabet (the Russian one unless --alphabet names an
// alphabet file); lines that do not encode are skipped and counted. A repeated word keeps its
// first value. OUTPUT is replaced whole, never left half written.
#include "platform/foundation/Files.hpp"
#include "tools/common/ProgramUsage.hpp"
#include "wordforms/Alphabet.hpp"
#include "wordforms/AutomatonBuilder.hpp"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace {

using namespace marlet::fst;

// The tools' outputs are data files that anyone may read.
constexpr unsigned kDataFileMode = 0644;

struct Options {
    Kind kind = Kind::set;
    std::optional<std::string> alphabet;
    std::string input;
    std::string output;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--map") {
            options.kind = Kind::map;
        } else if (arg == "--alphabet" && i + 1 < argc) {
            options.alphabet = argv[++i];
        } else if (marlet::tools::ProgramUsage::isOption(arg)) {
            return std::nullopt;
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2) {
        return std::nullopt;
    }
    options.input = paths[0];
    options.output = paths[1];
    return options;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int run(const Options& options) {
    enc::Alphabet alphabet;
    if (options.alphabet) {
        auto parsed = enc::Alphabet::parse(readFile(*options.alphabet));
        if (!parsed) {
            throw std::runtime_error("no alphabet in " + *options.alphabet);
        }
        alphabet = *parsed;
    }
    std::map<std::string, std::uint64_t> keys;
    std::size_t skipped = 0;
    std::istringstream lines(readFile(options.input));
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        std::string_view word = line;
        std::uint64_t value = 0;
        if (options.kind == Kind::map) {
            std::size_t tab = line.find('\t');
            std::string_view number = tab == std::string::npos ? "" : word.substr(tab + 1);
            auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
            if (tab == std::string::npos || error != std::errc() || end != number.data() + number.size()) {
                ++skipped;
                continue;
            }
            word = word.substr(0, tab);
        }
        auto key = alphabet.encode(word);
        if (!key) {
            skipped += !line.empty();
            continue;
        }
        keys.emplace(std::move(*key), value);
    }
    AutomatonBuilder builder(options.kind);
    for (const auto& [key, value] : keys) {
        builder.insert(key, value);
    }
    std::string file = builder.finish();
    // Replaced, never rewritten in place: a running app may have the old file mapped.
    if (auto written = marlet::platform::Files::writeAtomically(options.output, file, kDataFileMode);
        !written) {
        throw std::runtime_error(written.error().message());
    }
    std::cout << "marlet-fst-build: " << keys.size() << " keys, " << skipped << " lines skipped, "
              << file.size() << " bytes in " << options.output << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const marlet::tools::ProgramUsage usage(
        "usage: marlet-fst-build [--map] [--alphabet FILE] INPUT OUTPUT\n");
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    auto options = parseOptions(argc, argv);
    if (!options) {
        return usage.refuse();
    }
    try {
        return run(*options);
    } catch (const std::exception& error) {
        std::cerr << "marlet-fst-build: " << error.what() << '\n';
        return 1;
    }
}
