/*
 * Turns lists of token strings back into text through small decoders that each map one list to
 * another. Decoder::fromJson picks the class from the component's type and validates its settings
 * while loading, so decodeChain works from settings already parsed. A sequence feeds the output of
 * each step to the next, which makes the order of its steps significant. Some decoders treat the
 * first or last token differently, so the list must be decoded as a whole and not in separate
 * parts.
 */
#include "fixup-daemon/fredtok/Decoder.hpp"

#include "fixup-daemon/fredtok/ByteLevelAlphabet.hpp"
#include "fixup-daemon/fredtok/LoadError.hpp"
#include "fixup-daemon/fredtok/Pattern.hpp"
#include "fixup-daemon/fredtok/Utf8.hpp"

#include <cctype>
#include <nlohmann/json.hpp>
#include <optional>

namespace marlet::tokenization {

namespace {

std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        result.push_back(nextCodePoint(text, pos));
    }
    return result;
}

std::string fromCodePoints(const std::vector<char32_t>& characters, std::size_t begin, std::size_t end) {
    std::string out;
    for (std::size_t i = begin; i < end; ++i) {
        appendUtf8(out, characters[i]);
    }
    return out;
}

// Builds the result anew rather than replacing in place, which would move the rest of the text at every
// match and make long texts quadratic.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) {
        return;
    }
    std::size_t pos = text.find(from);
    if (pos == std::string::npos) {
        return;
    }
    // Each search resumes after the last match in the original text, so inserted text is not
    // searched again.
    std::string replaced;
    replaced.reserve(text.size());
    std::size_t copied = 0;
    for (; pos != std::string::npos; pos = text.find(from, copied)) {
        replaced.append(text, copied, pos - copied).append(to);
        copied = pos + from.size();
    }
    replaced.append(text, copied);
    text = std::move(replaced);
}

// Maps each character of the tokens back to its byte and joins them all into a single string.
class ByteLevelDecoder final : public Decoder {
public:
    std::vector<std::string> decodeChain(std::vector<std::string> tokens) const override {
        const ByteLevelAlphabet& alphabet = ByteLevelAlphabet::shared();
        std::string bytes;
        for (const std::string& token : tokens) {
            std::string own;
            // One character outside the alphabet makes the whole token count as plain text, and
            // its partial bytes in own are thrown away. This lets tokens that were never spelled
            // in bytes pass through unchanged.
            bool spelled = true;
            for (const char32_t c : codePoints(token)) {
                const auto byte = alphabet.byteOf(c);
                if (!byte) {
                    spelled = false;
                    break;
                }
                own.push_back(static_cast<char>(*byte));
            }
            bytes.append(spelled ? own : token);
        }
        // Conversion waits until all bytes are joined, because one UTF-8 character may be spread
        // over several tokens.
        return {fromUtf8Lossy(bytes)};
    }
};

// Turns the replacement character back into spaces and, if asked, removes one leading space from
// the first token.
class MetaspaceDecoder final : public Decoder {
public:
    MetaspaceDecoder(std::string replacement, bool stripFirstSpace)
        : replacement_(std::move(replacement)), stripFirstSpace_(stripFirstSpace) {}
    std::vector<std::string> decodeChain(std::vector<std::string> tokens) const override {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            replaceAll(tokens[i], replacement_, " ");
            // Checked after the replacement, since the space to remove usually appears only then.
            // Just one goes, so a second leading space survives.
            if (i == 0 && stripFirstSpace_ && tokens[i].starts_with(' ')) {
                tokens[i].erase(0, 1);
            }
        }
        return tokens;
    }

private:
    std::string replacement_;
    bool stripFirstSpace_;
};

// Collects runs of tokens such as "<0xC3>", "<0xA9>" into the bytes they name and emits each run
// as one string, here "é". Other tokens pass through unchanged and end the run.
class ByteFallback final : public Decoder {
public:
    std::vector<std::string> decodeChain(std::vector<std::string> tokens) const override {
        std::vector<std::string> out;
        std::string pending;
        std::size_t pendingTokens = 0;
        auto flush = [&] {
            if (pendingTokens == 0) {
                return;
            }
            if (isValidUtf8(pending)) {
                out.push_back(pending);
            } else {
                // An invalid run gives one replacement character, U+FFFD, for each byte token,
                // even if part of the run was valid by itself.
                for (std::size_t i = 0; i < pendingTokens; ++i) {
                    out.emplace_back("\xEF\xBF\xBD");
                }
            }
            pending.clear();
            pendingTokens = 0;
        };
        for (std::string& token : tokens) {
            if (const auto byte = parseByte(token)) {
                pending.push_back(static_cast<char>(*byte));
                ++pendingTokens;
            } else {
                flush();
                out.push_back(std::move(token));
            }
        }
        // A run that reaches the end of the list has no following token to flush it.
        flush();
        return out;
    }

private:
    static std::optional<unsigned char> parseByte(std::string_view token) {
        // Six characters are exactly "<0x", two hex digits and ">", so the value parsed below fits
        // in a byte.
        if (token.size() != 6 || !token.starts_with("<0x") || !token.ends_with(">")) {
            return std::nullopt;
        }
        unsigned value = 0;
        for (const char c : token.substr(3, 2)) {
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                              : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                              : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                                                                          : -1;
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<unsigned>(digit);
        }
        return static_cast<unsigned char>(value);
    }
};

// Joins the tokens into a single one, so that later steps of a sequence see the text as a whole;
// an empty list becomes one empty string.
class Fuse final : public Decoder {
public:
    std::vector<std::string> decodeChain(std::vector<std::string> tokens) const override {
        std::string joined;
        for (const std::string& token : tokens) {
            joined.append(token);
        }
        return {joined};
    }
};

// Removes up to start_ copies of a character from the front of each token and up to stop_ from its
// end.
class StripDecoder final : public Decoder {
public:
    StripDecoder(char32_t content, std::size_t start, std::size_t stop)
        : content_(content), start_(start), stop_(stop) {}
    std::vector<std::string> decodeChain(std::vector<std::string> tokens) const override {
        for (std::string& token : tokens) {
            const std::vector<char32_t> characters = codePoints(token);
            std::size_t begin = 0;
            while (begin < start_ && begin < characters.size() && characters[begin] == content_) {
                ++begin;
            }
            std::size_t end = characters.size();
            // The front is trimmed first, and end > begin keeps the two trims from overlapping: a
            // token holding one such character, with both limits at 1, ends up empty.
            while (characters.size() - end < stop_ && end > begin && characters[end - 1] == content_) {
                --end;
            }
            token = fromCodePoints(characters, begin, end);
        }
        return tokens;
    }

private:
    char32_t content_;
    std::size_t start_;
    std::size_t stop_;
};

// Applies a pattern replacement to each token separately, so a match cannot span two tokens.
class ReplaceDecoder final : public Decoder {
public:
    ReplaceDecoder(Pattern pattern, std::string content)
        : pattern_(std::move(pattern)), content_(std::move(content)) {}
    std::vector<std::string> decodeChain(std::vector<std::string> tokens) const override {
        for (std::string& token : tokens) {
            token = pattern_.replaceAll(token, content_);
        }
        return tokens;
    }

private:
    Pattern pattern_;
    std::string content_;
};

// Glues tokens that carry the continuation prefix to the one before and puts a space in front of
// the others.
class WordPiece final : public Decoder {
public:
    WordPiece(std::string prefix, bool cleanup) : prefix_(std::move(prefix)), cleanup_(cleanup) {}
    std::vector<std::string> decodeChain(std::vector<std::string> tokens) const override {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            std::string& token = tokens[i];
            // The first token has nothing before it, so it gets no space and keeps its prefix if
            // it has one.
            if (i > 0) {
                if (token.starts_with(prefix_)) {
                    token.erase(0, prefix_.size());
                } else {
                    token.insert(0, 1, ' ');
                }
            }
            // Must follow the spacing step, whose spaces it removes: "." after a word becomes " ."
            // and then "." again.
            if (cleanup_) {
                cleanUp(token);
            }
        }
        return tokens;
    }

private:
    // Joins the spaces that word-by-word decoding leaves before punctuation and English contractions.
    static void cleanUp(std::string& text) {
        // The pairs apply in this order, each to the result of the previous ones, and see only one
        // token at a time.
        static const std::pair<std::string_view, std::string_view> kJoins[] = {
            {" .", "."},   {" ?", "?"},     {" !", "!"},    {" ,", ","},
            {" ' ", "'"},  {" n't", "n't"}, {" 'm", "'m"},  {" do not", " don't"},
            {" 's", "'s"}, {" 've", "'ve"}, {" 're", "'re"}};
        for (const auto& [from, to] : kJoins) {
            replaceAll(text, from, to);
        }
    }

    std::string prefix_;
    bool cleanup_;
};

// Replaces the end-of-word suffix with a space, except in the last token, where it is simply
// removed. With "</w>", the tokens "lo", "w</w>", "end</w>" become "lo", "w ", "end".
class BpeSuffix final : public Decoder {
public:
    explicit BpeSuffix(std::string suffix) : suffix_(std::move(suffix)) {}
    std::vector<std::string> decodeChain(std::vector<std::string> tokens) const override {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            replaceAll(tokens[i], suffix_, i + 1 == tokens.size() ? "" : " ");
        }
        return tokens;
    }

private:
    std::string suffix_;
};

// Owns its steps and runs them in list order; without steps the tokens come back unchanged.
class SequenceDecoder final : public Decoder {
public:
    explicit SequenceDecoder(std::vector<std::unique_ptr<Decoder>> steps) : steps_(std::move(steps)) {}
    std::vector<std::string> decodeChain(std::vector<std::string> tokens) const override {
        for (const auto& step : steps_) {
            tokens = step->decodeChain(std::move(tokens));
        }
        return tokens;
    }

private:
    std::vector<std::unique_ptr<Decoder>> steps_;
};

// Reads one code point and requires that it use up the text. A letter followed by a separate
// combining mark is two code points and is rejected.
char32_t singleCodePoint(const std::string& text) {
    std::size_t pos = 0;
    if (text.empty()) {
        throw LoadError("empty character");
    }
    const char32_t c = nextCodePoint(text, pos);
    if (pos != text.size()) {
        throw LoadError("\"" + text + "\" is not one character");
    }
    return c;
}

bool metaspaceStripsFirstSpace(const nlohmann::json& json) {
    // A non-null "prepend_scheme" takes precedence, and each value but "never" means that a
    // leading space is stripped. Only without it does "add_prefix_space" decide.
    if (json.contains("prepend_scheme") && !json["prepend_scheme"].is_null()) {
        return json["prepend_scheme"].get<std::string>() != "never";
    }
    return optionalField(json, "add_prefix_space", true);
}

} // namespace

std::unique_ptr<Decoder> Decoder::fromJson(const nlohmann::json& json) {
    // A null setting gives a null pointer rather than a decoder that does nothing, so the caller
    // has to check for it.
    if (json.is_null()) {
        return nullptr;
    }
    const std::string type = componentType(json);
    if (type == "ByteLevel") {
        return std::make_unique<ByteLevelDecoder>();
    }
    if (type == "Metaspace") {
        const std::string replacement = json.at("replacement").get<std::string>();
        // Called only for its check; the result is not needed because the replacement is kept as a
        // string.
        singleCodePoint(replacement);
        return std::make_unique<MetaspaceDecoder>(replacement, metaspaceStripsFirstSpace(json));
    }
    if (type == "ByteFallback") {
        return std::make_unique<ByteFallback>();
    }
    if (type == "Fuse") {
        return std::make_unique<Fuse>();
    }
    if (type == "Strip") {
        return std::make_unique<StripDecoder>(singleCodePoint(json.at("content").get<std::string>()),
                                              wholeNumber<std::size_t>(json.at("start")),
                                              wholeNumber<std::size_t>(json.at("stop")));
    }
    if (type == "Replace") {
        return std::make_unique<ReplaceDecoder>(Pattern::fromJson(json.at("pattern")),
                                                json.at("content").get<std::string>());
    }
    if (type == "WordPiece") {
        return std::make_unique<WordPiece>(optionalField<std::string>(json, "prefix", "##"),
                                           optionalField(json, "cleanup", true));
    }
    if (type == "BPEDecoder") {
        return std::make_unique<BpeSuffix>(optionalField<std::string>(json, "suffix", "</w>"));
    }
    if (type == "Sequence") {
        // The steps are built from their own JSON, so a sequence may contain further sequences.
        return std::make_unique<SequenceDecoder>(componentList<Decoder>(json, "decoders"));
    }
    unsupported("decoder", type);
}

} // namespace marlet::tokenization
