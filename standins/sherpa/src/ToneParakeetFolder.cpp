/*
 * Writes and recognises the model folder by generating the expected text of each file. Writing
 * stores the generated texts, and checking compares the three transducer parts with them exactly
 * but the token list only by its token names. Both stop at the first failure and return a message
 * that says which file caused it.
 */
#include "ToneParakeetFolder.hpp"

#include "RecognitionResult.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "tone/ToneSpeech.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace marlet::standins::sherpa {

namespace {

using tone::ToneSpeech;

std::string partText(const char* part) {
    return std::string("tone-parakeet-tdt ") + part + "\n";
}

// The blank takes id 0, then each symbol takes two ids in turn: symbol 0 gets 1 when marked and 2
// when plain, symbol 1 gets 3 and 4.
std::string tokensText() {
    std::string out = "<blk> 0\n";
    int id = 0;
    for (int symbol = 0; symbol < ToneSpeech::symbolCount(); ++symbol) {
        out += wordMark + ToneSpeech::symbolText(symbol) + " " + std::to_string(++id) + "\n";
        out += ToneSpeech::symbolText(symbol) + " " + std::to_string(++id) + "\n";
    }
    return out;
}

// Reads in binary so that the comparison sees the exact bytes. A null path is an error of its own,
// because a configuration may leave the field unset.
std::expected<std::string, std::string> contents(const char* path) {
    if (path == nullptr) {
        return std::unexpected("no path");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::unexpected(std::string(path) + ": " + std::strerror(errno));
    }
    return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The token texts of a tokens.txt: the first word of each line.
std::set<std::string> tokenSet(const std::string& text) {
    std::set<std::string> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A line "a 2" gives "a"; a line without a space is taken whole, since find then returns
        // npos.
        out.insert(line.substr(0, line.find(' ')));
    }
    return out;
}

} // namespace

std::expected<void, std::string> ToneParakeetFolder::write(const std::string& folder) {
    // Files are written in turn, so a failure leaves the earlier ones in place.
    for (const auto& [name, text] :
         {std::pair{encoder, partText("encoder")}, std::pair{decoder, partText("decoder")},
          std::pair{joiner, partText("joiner")}, std::pair{tokens, tokensText()}}) {
        const std::string path = folder + "/" + name;
        if (auto written = platform::OwnFile::write(path, text, platform::OwnFile::readableByAll); !written) {
            return std::unexpected(path + ": " + written.error().reason());
        }
    }
    return {};
}

std::expected<void, std::string> ToneParakeetFolder::check(const char* encoderPath, const char* decoderPath,
                                                           const char* joinerPath, const char* tokensPath) {
    for (const auto& [path, part] : {std::pair{encoderPath, "encoder"}, std::pair{decoderPath, "decoder"},
                                     std::pair{joinerPath, "joiner"}}) {
        const auto text = contents(path);
        if (!text) {
            return std::unexpected(std::string(part) + ": " + text.error());
        }
        // The parts differ only in the name they carry, which is what catches an encoder and a
        // decoder given in each other's place. The path cannot be null here, as contents() has
        // already refused that.
        if (*text != partText(part)) {
            return std::unexpected(std::string(path) + " is not the tone Parakeet " + part);
        }
    }
    const auto text = contents(tokensPath);
    if (!text) {
        return std::unexpected("tokens: " + text.error());
    }
    const auto listed = tokenSet(*text);
    // Extra tokens, other ids and another order all pass; only a missing token fails.
    for (const auto& token : tokenSet(tokensText())) {
        if (!listed.contains(token)) {
            return std::unexpected(std::string(tokensPath) + " lacks the token " + token);
        }
    }
    return {};
}

} // namespace marlet::standins::sherpa
