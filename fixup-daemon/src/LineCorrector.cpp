/*
 * Corrects a text line by line while keeping its layout. Lines are split and trimmed, those with
 * content are encoded and translated as one batch, and each decoded result goes back between the
 * whitespace its line had. Blank lines bypass the model. An error in any step fails the whole
 * body, so a caller does not get a partly corrected text.
 */
#include "fixup-daemon/src/LineCorrector.hpp"

#include "fixup-daemon/fredtok/TokenList.hpp"
#include "fixup-daemon/fredtok/fredtok.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace marlet {

namespace {

// Yields one more line than there are newlines: "a\n" gives "a" and "", which lets the final join
// restore the trailing newline. The views point into body, which must outlive them.
std::vector<std::string_view> splitLines(std::string_view body) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t end = body.find('\n'); end != std::string_view::npos; end = body.find('\n', start)) {
        lines.push_back(body.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(body.substr(start));
    return lines;
}

std::optional<std::vector<std::string>> encodeLine(const fredtok* tokenizer, std::string_view text) {
    // The tokenizer takes a C string: a NUL would silently cut the line short.
    if (text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    char* encoded = fredtok_encode(tokenizer, std::string(text).c_str());
    if (!encoded) {
        return std::nullopt;
    }
    const auto pieces = tokenization::splitTokenList(encoded);
    // The tokens become strings of their own before the encoded buffer is released.
    std::vector<std::string> tokens(pieces.begin(), pieces.end());
    fredtok_string_free(encoded);
    return tokens;
}

std::optional<std::string> decodeHypothesis(const fredtok* tokenizer,
                                            const std::vector<std::string>& tokens) {
    // The temporary joined string lives until the end of this statement, so its pointer stays
    // valid during the call.
    char* decoded = fredtok_decode(tokenizer, tokenization::joinTokenList(tokens).c_str());
    if (!decoded) {
        return std::nullopt;
    }
    std::string text(decoded);
    fredtok_string_free(decoded);
    return text;
}

} // namespace

// Wider than the tokenizer's isWhitespace by the control characters 0x1C to 0x1F.
bool isUnicodeSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Expects pos inside the line. A stray or cut-off sequence is returned as its first byte with
// length 1, so callers still advance: E2 80 at the end of a line gives E2.
CodePoint decodeUtf8CodePoint(std::string_view line, std::size_t pos) {
    const std::size_t left = line.size() - pos;
    auto byte = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(line[pos + i]));
    };
    const char32_t b = byte(0);
    if (b < 0x80) {
        return {b, 1};
    }
    if ((b & 0xE0) == 0xC0 && left >= 2) {
        return {(b & 0x1F) << 6 | (byte(1) & 0x3F), 2};
    }
    if ((b & 0xF0) == 0xE0 && left >= 3) {
        return {(b & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F), 3};
    }
    if ((b & 0xF8) == 0xF0 && left >= 4) {
        return {(b & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F), 4};
    }
    return {b, 1};
}

TrimmedLine trimUnicodeWhitespace(std::string_view line) {
    std::size_t begin = 0;
    while (begin < line.size()) {
        const CodePoint c = decodeUtf8CodePoint(line, begin);
        if (!isUnicodeSpace(c.value)) {
            break;
        }
        begin += c.length;
    }
    std::size_t end = line.size();
    while (end > begin) {
        std::size_t start = end - 1;
        // Walks back over continuation bytes to the lead byte. For "x" followed by C2 A0 it moves
        // from A0 to C2, decodes U+00A0 and trims both bytes.
        while (start > 0 && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80) {
            --start;
        }
        if (!isUnicodeSpace(decodeUtf8CodePoint(line, start).value)) {
            break;
        }
        end = start;
    }
    // The three views together cover the line without gaps; a line of spaces ends up entirely in
    // the leading part.
    return {line.substr(0, begin), line.substr(begin, end - begin), line.substr(end)};
}

// The tokenizer is only borrowed and must outlive this object; the translator is owned.
LineCorrector::LineCorrector(const fredtok* tokenizer, std::unique_ptr<TranslationEngine> translator)
    : tokenizer_(tokenizer), translator_(std::move(translator)) {}

std::expected<std::string, std::string> LineCorrector::correctLines(std::string_view body) const {
    const std::vector<std::string_view> lines = splitLines(body);
    std::vector<TrimmedLine> trimmed;
    std::vector<std::size_t> contentLines;
    TokenBatch batch;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        trimmed.push_back(trimUnicodeWhitespace(lines[i]));
        if (trimmed.back().text.empty()) {
            continue;
        }
        auto tokens = encodeLine(tokenizer_, trimmed.back().text);
        if (!tokens) {
            return std::unexpected("токенизатор не разобрал строку");
        }
        longest = std::max(longest, tokens->size());
        contentLines.push_back(i);
        batch.push_back(std::move(*tokens));
    }
    // Starts from the original lines, so those left out of the batch come through unchanged.
    std::vector<std::string> corrected(lines.begin(), lines.end());
    if (!batch.empty()) {
        TranslationOptions options;
        // One limit serves the whole batch and follows its longest line: 7 tokens give 10.5, cut
        // to 10, plus 8, so 18.
        options.maxDecodingLength = static_cast<std::size_t>(1.5 * static_cast<double>(longest)) + 8;
        auto hypotheses = translator_->translateBatch(batch, options);
        if (!hypotheses) {
            return std::unexpected(hypotheses.error());
        }
        // The loop below indexes hypotheses by batch position, so the counts must match.
        if (hypotheses->size() != batch.size()) {
            return std::unexpected("This result is empty");
        }
        for (std::size_t k = 0; k < contentLines.size(); ++k) {
            const auto text = decodeHypothesis(tokenizer_, (*hypotheses)[k]);
            if (!text) {
                return std::unexpected("токенизатор не собрал строку");
            }
            const TrimmedLine& line = trimmed[contentLines[k]];
            corrected[contentLines[k]] = std::string(line.leading) + *text + std::string(line.trailing);
        }
    }
    std::string result;
    // Reserves a quarter more than the input, 500 bytes for 400, to spare reallocations when
    // corrections lengthen the text.
    result.reserve(body.size() + body.size() / 4);
    for (std::size_t i = 0; i < corrected.size(); ++i) {
        if (i > 0) {
            result.push_back('\n');
        }
        result.append(corrected[i]);
    }
    return result;
}

} // namespace marlet
