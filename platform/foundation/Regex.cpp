/*
 * Compiles ICU patterns and runs them over UTF-16 text. Regex::compile asks PatternCache, which
 * calls compileIcu on a miss and hands out shared pointers to one Compiled per key. Each search
 * builds a Matching, which takes an idle matcher from the Compiled or makes one, steps through the
 * text with find(), reads results through current() or currentRange(), and gives the matcher back
 * when destroyed. The cache entries and the idle lists are the state shared between threads, each
 * behind its own lock. The UTF-8 overloads convert their input and forward to the UTF-16 ones.
 */
#include "platform/foundation/Regex.hpp"

#include <functional>
#include <mutex>
#include <shared_mutex>
#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>
#include <unordered_map>
#include <vector>

namespace marlet::platform {

// What copies of a Regex share. The matchers in `idle` use the pattern in `icu`, so `idle` is
// declared after it and is destroyed first.
struct Regex::Compiled {
    std::string pattern;
    RegexOptions options;
    std::unique_ptr<icu::RegexPattern> icu;

    // Matchers that finished their use, kept for the next one: making a matcher costs about as much
    // as a short search.
    static constexpr std::size_t idleLimit = 4;
    // Mutable because the Compiled is shared as const, yet searches on several threads take
    // matchers out and put them back. The lock guards just the list; a matcher taken out belongs
    // to one Matching.
    mutable std::mutex idleLock;
    mutable std::vector<std::unique_ptr<icu::RegexMatcher>> idle;
};

namespace {

// Translates flag by flag, so the bits in the cache key do not depend on ICU's own flag values.
uint32_t icuFlags(RegexOptions options) {
    uint32_t flags = 0;
    if (options.has(RegexOptions::caseInsensitive)) {
        flags |= UREGEX_CASE_INSENSITIVE;
    }
    if (options.has(RegexOptions::allowCommentsAndWhitespace)) {
        flags |= UREGEX_COMMENTS;
    }
    if (options.has(RegexOptions::ignoreMetacharacters)) {
        flags |= UREGEX_LITERAL;
    }
    if (options.has(RegexOptions::dotMatchesLineSeparators)) {
        flags |= UREGEX_DOTALL;
    }
    if (options.has(RegexOptions::anchorsMatchLines)) {
        flags |= UREGEX_MULTILINE;
    }
    if (options.has(RegexOptions::useUnixLineSeparators)) {
        flags |= UREGEX_UNIX_LINES;
    }
    if (options.has(RegexOptions::useUnicodeWordBoundaries)) {
        flags |= UREGEX_UWORD;
    }
    return flags;
}

// Compiles without touching the cache. Bad syntax comes back as an error with ICU's error name and
// the offset it reported; nothing is thrown for it.
std::expected<std::shared_ptr<const Regex::Compiled>, RegexError> compileIcu(std::string_view pattern,
                                                                             RegexOptions options) {
    std::u16string source = Text::toUtf16(pattern);
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> icu(
        icu::RegexPattern::compile(icu::UnicodeString(source.data(), static_cast<int32_t>(source.size())),
                                   icuFlags(options), where, status));
    if (U_FAILURE(status) || !icu) {
        return std::unexpected(
            RegexError{RegexError::Code::invalidPattern, u_errorName(status), where.offset});
    }
    auto compiled = std::make_shared<Regex::Compiled>();
    compiled->pattern = std::string(pattern);
    compiled->options = options;
    compiled->icu = std::move(icu);
    return compiled;
}

// The process-wide cache of compiled patterns. Entries are never evicted: the app's patterns come
// from fixed tables, so the set is small and bounded.
class PatternCache {
public:
    struct Key {
        std::string pattern;
        std::uint32_t options;
    };
    // Lets a lookup use the caller's text as it is, so a cache hit does not allocate a string; an
    // owning Key is built when an entry is inserted.
    struct KeyView {
        std::string_view pattern;
        std::uint32_t options;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& key) const {
            return std::hash<std::string_view>{}(key.pattern) * 31u + key.options;
        }
        // Goes through the KeyView hash, because a Key and a KeyView that compare equal must hash
        // alike for the mixed lookup to find the entry.
        std::size_t operator()(const Key& key) const { return (*this)(KeyView{key.pattern, key.options}); }
    };
    struct Equal {
        using is_transparent = void;
        static KeyView view(const Key& key) { return {key.pattern, key.options}; }
        static KeyView view(const KeyView& key) { return key; }
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            return view(a).pattern == view(b).pattern && view(a).options == view(b).options;
        }
    };

    static PatternCache& shared() {
        static PatternCache cache;
        return cache;
    }

    // Looks up under the shared lock, then again once compileMutex_ is held, since another thread
    // may have added the pattern during the wait. The locks are taken in the order compileMutex_,
    // then mutex_; keep that order in new code.
    std::expected<std::shared_ptr<const Regex::Compiled>, RegexError> get(std::string_view pattern,
                                                                          RegexOptions options) {
        KeyView key{pattern, options.bits()};
        {
            std::shared_lock lock(mutex_);
            if (auto it = entries_.find(key); it != entries_.end()) {
                return it->second;
            }
        }
        // One compile at a time: a pattern is compiled once even when several threads miss on it
        // together, and the engine's own first-use set-up never runs on two threads at once.
        std::lock_guard compiling(compileMutex_);
        {
            std::shared_lock lock(mutex_);
            if (auto it = entries_.find(key); it != entries_.end()) {
                return it->second;
            }
        }
        // mutex_ is free during the compile, so threads whose patterns are already cached are not
        // held up by it.
        auto compiled = compileIcu(pattern, options);
        // Failures are not stored: asking again for a bad pattern compiles it again and gives the
        // error anew.
        if (!compiled) {
            return compiled;
        }
        std::unique_lock lock(mutex_);
        entries_.try_emplace(Key{std::string(pattern), options.bits()}, *compiled);
        return *compiled;
    }

    std::size_t count() {
        std::shared_lock lock(mutex_);
        return entries_.size();
    }

private:
    std::mutex compileMutex_;
    std::shared_mutex mutex_;
    std::unordered_map<Key, std::shared_ptr<const Regex::Compiled>, Hash, Equal> entries_;
};

// A matcher over `text` for one use. The text is aliased, not copied.
class Matching {
public:
    // The `false` tells ICU that the text has no terminating zero, as is usual for a view. The
    // caller's text must outlive this object, because the subject is an alias of it.
    Matching(const Regex::Compiled& compiled, std::u16string_view text)
        : compiled_(compiled), subject_(false, text.data(), static_cast<int32_t>(text.size())) {
        {
            std::lock_guard lock(compiled.idleLock);
            if (!compiled.idle.empty()) {
                matcher_ = std::move(compiled.idle.back());
                compiled.idle.pop_back();
            }
        }
        if (matcher_) {
            // Drops the matcher's last position and results and points it at the new text.
            matcher_->reset(subject_);
        } else {
            matcher_.reset(compiled.icu->matcher(subject_, status_));
            if (matcher_) {
                // Set once when the matcher is made; it stays in force through later resets.
                matcher_->setTimeLimit(Regex::timeLimit, status_);
            }
        }
    }

    ~Matching() {
        // A matcher whose search failed, by a time-out for instance, is destroyed instead of being
        // kept for reuse.
        if (!matcher_ || U_FAILURE(status_)) {
            return;
        }
        // It still refers to the caller's text; the next use resets it to its own before anything else.
        std::lock_guard lock(compiled_.idleLock);
        if (compiled_.idle.size() < Regex::Compiled::idleLimit) {
            compiled_.idle.push_back(std::move(matcher_));
        }
    }

    // The matcher refers to subject_ inside this object, so the object must not be duplicated.
    Matching(const Matching&) = delete;
    Matching& operator=(const Matching&) = delete;

    // Has to hold before matcher() is used, since that dereferences the pointer unchecked.
    bool ok() const { return U_SUCCESS(status_) && matcher_ != nullptr; }
    icu::RegexMatcher& matcher() { return *matcher_; }
    UErrorCode& status() { return status_; }

    // Moves to the next match. False means either no further match or a failure; status() tells
    // them apart, and replacingAll() needs that.
    bool find() { return ok() && matcher_->find(status_) && U_SUCCESS(status_); }

    // Copies out the match that find() has just reached, so call it after find() returned true.
    // The texts are owned copies and stay valid after the matcher moves on.
    RegexMatch current(std::u16string_view text) {
        RegexMatch match;
        int32_t groups = matcher_->groupCount();
        match.ranges.reserve(static_cast<std::size_t>(groups) + 1);
        match.texts.reserve(static_cast<std::size_t>(groups) + 1);
        for (int32_t g = 0; g <= groups; ++g) {
            int32_t start = matcher_->start(g, status_);
            int32_t end = matcher_->end(g, status_);
            // ICU reports -1 for a group that took no part. With "(a)|(b)" on "b", group 1 is
            // stored as not found and group 2 as location 0, length 1, so group numbers keep their
            // places.
            if (start < 0) {
                match.ranges.push_back({Utf16Range::notFound, 0});
                match.texts.emplace_back();
                continue;
            }
            auto location = static_cast<std::size_t>(start);
            auto length = static_cast<std::size_t>(end - start);
            match.ranges.push_back({location, length});
            match.texts.emplace_back(text.substr(location, length));
        }
        return match;
    }

    // Same precondition as current(), but it copies no text and reads no groups, which suits
    // matchRanges() and split().
    Utf16Range currentRange() {
        int32_t start = matcher_->start(status_);
        int32_t end = matcher_->end(status_);
        return {static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
    }

private:
    const Regex::Compiled& compiled_;
    UErrorCode status_ = U_ZERO_ERROR;
    // Declared before matcher_, which refers to it, so that it is built first and destroyed last.
    icu::UnicodeString subject_;
    std::unique_ptr<icu::RegexMatcher> matcher_;
};

template <class Each> std::vector<Each> convertEach(const std::vector<std::u16string>& pieces) {
    std::vector<Each> out;
    out.reserve(pieces.size());
    for (const auto& piece : pieces) {
        out.push_back(Text::toUtf8(piece));
    }
    return out;
}

} // namespace

std::expected<Regex, RegexError> Regex::compile(std::string_view pattern, RegexOptions options) {
    auto compiled = PatternCache::shared().get(pattern, options);
    if (!compiled) {
        return std::unexpected(compiled.error());
    }
    // Moves the pointer out of the local result; the cache keeps its own, so each Regex for the
    // same key shares one Compiled.
    return Regex(std::move(*compiled));
}

std::expected<Regex, RegexError> Regex::compileUncached(std::string_view pattern, RegexOptions options) {
    auto compiled = compileIcu(pattern, options);
    if (!compiled) {
        return std::unexpected(compiled.error());
    }
    return Regex(std::move(*compiled));
}

std::string Regex::escapedPattern(std::string_view literal) {
    // A backslash goes before each listed character, so "a.b" becomes "a\.b". Working byte by byte
    // suits UTF-8, as the bytes of a multi-byte character are never ASCII.
    static constexpr std::string_view metacharacters = "\\^$.|?*+()[]{}/#-&~";
    std::string out;
    out.reserve(literal.size() + 8);
    for (char c : literal) {
        if (metacharacters.find(c) != std::string_view::npos) {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out;
}

std::string Regex::escapedTemplate(std::string_view literal) {
    std::string out;
    out.reserve(literal.size() + 4);
    for (char c : literal) {
        // Just these two characters have a meaning in a template: "$5" becomes "\$5" and is
        // inserted as a plain "$5".
        if (c == '\\' || c == '$') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out;
}

std::size_t Regex::cacheCount() {
    return PatternCache::shared().count();
}

const std::string& Regex::pattern() const {
    return compiled_->pattern;
}

RegexOptions Regex::options() const {
    return compiled_->options;
}

std::size_t Regex::captureGroupCount() const {
    UErrorCode status = U_ZERO_ERROR;
    // Makes a matcher without any text, just to ask for the count, and leaves the idle list alone.
    // A failure gives 0.
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->icu->matcher(status));
    return U_SUCCESS(status) ? static_cast<std::size_t>(matcher->groupCount()) : 0;
}

std::optional<RegexMatch> Regex::firstMatch(std::u16string_view text) const {
    Matching matching(*compiled_, text);
    if (!matching.find()) {
        return std::nullopt;
    }
    return matching.current(text);
}

std::vector<RegexMatch> Regex::matches(std::u16string_view text) const {
    std::vector<RegexMatch> out;
    Matching matching(*compiled_, text);
    // A time-out ends the loop like the last match does, so the matches found up to then are
    // returned.
    while (matching.find()) {
        out.push_back(matching.current(text));
    }
    return out;
}

std::vector<Utf16Range> Regex::matchRanges(std::u16string_view text) const {
    std::vector<Utf16Range> out;
    Matching matching(*compiled_, text);
    while (matching.find()) {
        out.push_back(matching.currentRange());
    }
    return out;
}

bool Regex::hasMatch(std::u16string_view text) const {
    Matching matching(*compiled_, text);
    return matching.find();
}

bool Regex::matchesWhole(std::u16string_view text) const {
    Matching matching(*compiled_, text);
    // matches() must cover the text from start to end and tries other alternatives to do so:
    // "a|ab" matches the whole of "ab", although find() would stop after "a".
    return matching.ok() && matching.matcher().matches(matching.status()) && U_SUCCESS(matching.status());
}

std::expected<std::u16string, RegexError> Regex::replacingAll(std::u16string_view text,
                                                              std::u16string_view replacement) const {
    Matching matching(*compiled_, text);
    if (!matching.ok()) {
        return std::unexpected(RegexError{RegexError::Code::invalidPattern, u_errorName(matching.status())});
    }
    // Match by match rather than the engine's replaceAll, which keeps a time-out to itself.
    icu::RegexMatcher& matcher = matching.matcher();
    UErrorCode& status = matching.status();
    const icu::UnicodeString templateText(false, replacement.data(),
                                          static_cast<int32_t>(replacement.size()));
    icu::UnicodeString result;
    while (matcher.find(status) && U_SUCCESS(status)) {
        // Appends the text since the previous match, then the expanded template: "a1b2" with
        // pattern "\d" and template "[$0]" grows to "a[1]", then "a[1]b[2]".
        matcher.appendReplacement(result, templateText, status);
        if (U_FAILURE(status)) {
            break;
        }
    }
    // find() also returns false on failure, so the status must be checked before the result is
    // used; otherwise a time-out would pass for a finished replacement.
    if (U_FAILURE(status)) {
        auto code =
            status == U_REGEX_TIME_OUT ? RegexError::Code::timedOut : RegexError::Code::invalidTemplate;
        return std::unexpected(RegexError{code, u_errorName(status)});
    }
    // Adds what follows the last match. Without a match that is the whole text, which then comes
    // back unchanged.
    matcher.appendTail(result);
    return std::u16string(result.getBuffer(), static_cast<std::size_t>(result.length()));
}

std::vector<std::u16string> Regex::split(std::u16string_view text) const {
    std::vector<std::u16string> pieces;
    std::size_t cursor = 0;
    Matching matching(*compiled_, text);
    while (matching.find()) {
        Utf16Range range = matching.currentRange();
        // The piece runs from the end of the previous match to the start of this one. Splitting
        // "a,,b" at "," gives "a", "" and "b".
        pieces.emplace_back(text.substr(cursor, range.location - cursor));
        cursor = range.end();
    }
    // The rest is added even when it is empty, so the result has at least one piece: the whole
    // text when nothing matched.
    pieces.emplace_back(text.substr(cursor));
    return pieces;
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const {
    // The converted text is a temporary that lives until the call returns, which is enough because
    // a RegexMatch owns its texts. Its ranges count UTF-16 units, not bytes of the argument: in
    // "é1" the digit is at 1, though its byte offset is 2.
    return firstMatch(Text::toUtf16(text));
}

std::vector<RegexMatch> Regex::matches(std::string_view text) const {
    return matches(Text::toUtf16(text));
}

bool Regex::hasMatch(std::string_view text) const {
    return hasMatch(Text::toUtf16(text));
}

bool Regex::matchesWhole(std::string_view text) const {
    return matchesWhole(Text::toUtf16(text));
}

std::expected<std::string, RegexError> Regex::replacingAll(std::string_view text,
                                                           std::string_view replacement) const {
    // Text and template are both converted, so group references in the template work as in the
    // UTF-16 overload.
    auto replaced = replacingAll(Text::toUtf16(text), Text::toUtf16(replacement));
    if (!replaced) {
        return std::unexpected(replaced.error());
    }
    return Text::toUtf8(*replaced);
}

std::vector<std::string> Regex::split(std::string_view text) const {
    return convertEach<std::string>(split(Text::toUtf16(text)));
}

} // namespace marlet::platform
