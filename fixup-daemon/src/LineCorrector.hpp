#pragma once

#include "fixup-daemon/src/TranslationEngine.hpp"

#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

struct fredtok;

namespace marlet {

// The code points that count as blank at the ends of a line.
bool isUnicodeSpace(char32_t codePoint);

struct CodePoint {
    char32_t value;
    std::size_t length;
};
// The code point at `pos`; a byte that does not start a whole sequence stands for itself.
CodePoint decodeUtf8CodePoint(std::string_view line, std::size_t pos);

struct TrimmedLine {
    std::string_view leading;
    std::string_view text;
    std::string_view trailing;
};
TrimmedLine trimUnicodeWhitespace(std::string_view line);

// Corrects a request body line by line: the text of every non-blank line goes to the model in one batch,
// and the whitespace around it, blank lines and line feeds come back byte for byte.
class LineCorrector {
public:
    LineCorrector(const fredtok* tokenizer, std::unique_ptr<TranslationEngine> translator);

    // The corrected body, or the message of the first failure.
    std::expected<std::string, std::string> correctLines(std::string_view body) const;

private:
    const fredtok* tokenizer_;
    std::unique_ptr<TranslationEngine> translator_;
};

} // namespace marlet
