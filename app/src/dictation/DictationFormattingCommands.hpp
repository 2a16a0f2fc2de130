#pragma once

#include "common/ParagraphCapital.hpp"
#include "platform/foundation/Regex.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Spoken formatting commands: short phrases such as "insert new paragraph" or "добавь новую строку"
// become a paragraph break (two line feeds) or a line break (one), in nine languages; a spoken
// literal prefix ("verbatim", "дословно") at the start of a dictation makes it literal. The first
// letter after a paragraph break is capitalised and the capital is recorded so that live typing can
// take it back. Pure functions over fixed tables; safe from any thread.
class DictationFormattingCommands {
public:
    static constexpr std::string_view enabledKey = "dictationFormattingCommandsEnabled";

    // A capital made after a paragraph break; live typing takes it back where it refuses the break.
    using ParagraphCapital = marlet::ParagraphCapital;

    struct Result {
        std::string text;
        int commandCount = 0;
        // The dictation is literal: a literal prefix was found, literal mode was passed in, or a partial
        // text may still turn into a literal prefix.
        bool literal = false;
        // A command was replaced and only spaces, tabs and . , ; : ! ? followed the last one.
        bool endsWithCommand = false;
        // The next text appended must have its first letter capitalised.
        bool needsParagraphCapital = false;
        std::vector<ParagraphCapital> paragraphCapitals;

        friend bool operator==(const Result&, const Result&) = default;
    };

    struct LanguageProfile {
        std::string code;
        std::vector<std::string> paragraphs;
        std::vector<std::string> lines;
        std::vector<std::string> literalPrefixes;
        platform::Regex literalRegex;
    };

    struct Command {
        std::string language;
        std::string phrase; // lower-cased
        std::string replacement;
        platform::Regex regex;
    };

    DictationFormattingCommands() = delete;

    static bool isEnabled();

    // `language`: a code such as "ru" or "en-US", or "auto"; absent when none is known. A partial
    // (not final) text is processed only up to its last white space, and a command or literal prefix
    // that may still be being spoken is held back.
    static Result apply(std::string_view text, std::optional<std::string_view> language, bool literal,
                        bool isFinal, bool enabled, bool needsParagraphCapital);
    static bool startsWithLiteralPrefix(std::string_view text, std::optional<std::string_view> language);
    // Every match of every active command, in command-table order and per command in text order.
    static std::vector<platform::Utf16Range> commandRanges(std::u16string_view text,
                                                           std::optional<std::string_view> language);
    static bool endsWithPartialCommand(std::string_view text, std::optional<std::string_view> language);
    static std::string trimLeadingPunctuation(std::string_view text);
    static std::string restoreParagraphCapitals(std::string_view text, std::vector<ParagraphCapital> capitals,
                                                std::size_t from);

    // Builds the tables and compiles their patterns, once per process. Whatever asks first pays for
    // the compiling (the engine builds the letter and digit classes of each pattern anew), so the
    // launch calls this on a queue rather than leave it to the first dictation on the main thread. A
    // use while another thread builds waits for it.
    static void prepare();
    static const std::vector<LanguageProfile>& profileTable();
    static const std::vector<Command>& commandTable();
    static const platform::Regex& firstWordPattern();
};

} // namespace marlet
