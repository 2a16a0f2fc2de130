#pragma once

#include "tests/support/TempFolder.hpp"
#include "wordforms/Alphabet.hpp"
#include "wordforms/AutomatonBuilder.hpp"
#include "wordforms/AutomatonFormat.hpp"
#include "wordforms/Checksum.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace marlet::fst::testing {

using marlet::testing::TempFolder;

// Automaton bytes of raw keys in any order.
inline std::string buildKeys(Kind kind, const std::map<std::string, std::uint64_t>& keys) {
    AutomatonBuilder builder(kind);
    for (const auto& [key, value] : keys) {
        builder.insert(key, value);
    }
    return builder.finish();
}

inline std::string buildRawSet(const std::set<std::string>& keys) {
    std::map<std::string, std::uint64_t> entries;
    for (const auto& key : keys) {
        entries.emplace(key, 0);
    }
    return buildKeys(Kind::set, entries);
}

// A set of words encoded with the default alphabet.
inline std::string buildWordSet(const std::vector<std::string>& words) {
    std::set<std::string> keys;
    for (const auto& word : words) {
        keys.insert(enc::encode(word).value());
    }
    return buildRawSet(keys);
}

// The same bytes with the header's checksum made right again: damage that only the structure
// checks can catch.
inline std::string resealed(std::string file) {
    if (file.size() >= format::headerSize) {
        auto bytes = std::span(reinterpret_cast<const unsigned char*>(file.data()), file.size());
        format::writeLittleEndian(reinterpret_cast<unsigned char*>(file.data()) + format::checksumOffset,
                                  fileChecksum(bytes), 8);
    }
    return file;
}

inline std::span<const unsigned char> bytesOf(const std::string& file) {
    return {reinterpret_cast<const unsigned char*>(file.data()), file.size()};
}

} // namespace marlet::fst::testing
