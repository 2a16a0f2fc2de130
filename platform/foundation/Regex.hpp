#pragma once

#include "platform/foundation/Text.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

// Matching options. The bit values are stable: they are part of the cache key.
class RegexOptions {
public:
    enum Flag : std::uint32_t {
        caseInsensitive = 1u << 0,
        allowCommentsAndWhitespace = 1u << 1,
        ignoreMetacharacters = 1u << 2,
        dotMatchesLineSeparators = 1u << 3,
        anchorsMatchLines = 1u << 4, // multiline: ^ and $ match at every line
        useUnixLineSeparators = 1u << 5,
        useUnicodeWordBoundaries = 1u << 6,
    };

    constexpr RegexOptions() = default;
    constexpr RegexOptions(Flag flag) : bits_(flag) {}

    constexpr std::uint32_t bits() const { return bits_; }
    constexpr bool has(Flag flag) const { return (bits_ & flag) != 0; }
    constexpr RegexOptions operator|(RegexOptions other) const { return RegexOptions(bits_ | other.bits_); }
    friend constexpr bool operator==(RegexOptions, RegexOptions) = default;

private:
    constexpr explicit RegexOptions(std::uint32_t bits) : bits_(bits) {}
    std::uint32_t bits_ = 0;
};

constexpr RegexOptions operator|(RegexOptions::Flag a, RegexOptions::Flag b) {
    return RegexOptions(a) | RegexOptions(b);
}

struct RegexError {
    enum class Code { invalidPattern, invalidTemplate, timedOut };
    Code code = Code::invalidPattern;
    std::string message; // the engine's error name
    int offset = -1;     // UTF-16 offset in the pattern where compiling failed, when known

    friend bool operator==(const RegexError&, const RegexError&) = default;
};

// One match: range 0 is the whole match, range n capture group n. A group that took no part has a
// range whose location is Utf16Range::notFound and an empty text.
struct RegexMatch {
    std::vector<Utf16Range> ranges;
    std::vector<std::u16string> texts;

    Utf16Range range(std::size_t group = 0) const { return ranges.at(group); }
    const std::u16string& text(std::size_t group = 0) const { return texts.at(group); }
    std::string utf8(std::size_t group = 0) const { return Text::toUtf8(texts.at(group)); }
    std::size_t rangeCount() const { return ranges.size(); }
};

// An ICU regular expression. `compile` goes through one process-wide cache keyed by pattern and
// options, so each pattern is compiled once in the life of the process; the compiled pattern is
// immutable and shared between threads, and each match runs on a matcher of its own.
//
// Every match has a limit on the engine's work (`timeLimit`), far above what the app's patterns
// need, so a pattern that backtracks without end cannot hang its thread: it stops there, the
// replacement reports `RegexError::Code::timedOut`, and the other operations take it as no further
// match.
//
// Matching works on UTF-16 text and reports UTF-16 ranges. Callers that match many patterns over the
// same text convert it once (`Text::toUtf16`) and use the `std::u16string_view` operations; the UTF-8
// overloads convert on every call.
class Regex {
public:
    // In the engine's steps of work, roughly milliseconds.
    static constexpr std::int32_t timeLimit = 200;

    static std::expected<Regex, RegexError> compile(std::string_view pattern, RegexOptions options = {});
    // Compiles afresh, bypassing the cache.
    static std::expected<Regex, RegexError> compileUncached(std::string_view pattern,
                                                            RegexOptions options = {});
    // The pattern that matches `literal` and nothing else.
    static std::string escapedPattern(std::string_view literal);
    // The replacement template that inserts `literal` as it stands.
    static std::string escapedTemplate(std::string_view literal);
    // Number of compiled patterns held by the cache.
    static std::size_t cacheCount();

    const std::string& pattern() const;
    RegexOptions options() const;
    std::size_t captureGroupCount() const;
    // Whether both refer to the same compiled pattern (the cache hands out one per key).
    bool sharesCompiledPattern(const Regex& other) const { return compiled_ == other.compiled_; }

    std::optional<RegexMatch> firstMatch(std::u16string_view text) const;
    std::vector<RegexMatch> matches(std::u16string_view text) const;
    std::vector<Utf16Range> matchRanges(std::u16string_view text) const; // whole-match ranges only
    bool hasMatch(std::u16string_view text) const;
    bool matchesWhole(std::u16string_view text) const;
    // Replaces every match by `replacement`, in which $n inserts group n and a backslash escapes the
    // next character.
    std::expected<std::u16string, RegexError> replacingAll(std::u16string_view text,
                                                           std::u16string_view replacement) const;
    // The pieces between matches, empty pieces included.
    std::vector<std::u16string> split(std::u16string_view text) const;

    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    std::vector<RegexMatch> matches(std::string_view text) const;
    bool hasMatch(std::string_view text) const;
    bool matchesWhole(std::string_view text) const;
    std::expected<std::string, RegexError> replacingAll(std::string_view text,
                                                        std::string_view replacement) const;
    std::vector<std::string> split(std::string_view text) const;

    struct Compiled;

private:
    explicit Regex(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}

    std::shared_ptr<const Compiled> compiled_;
};

} // namespace marlet::platform
