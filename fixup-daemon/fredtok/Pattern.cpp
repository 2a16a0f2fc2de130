/*
 * Finds a literal or an Oniguruma expression in UTF-8 text and reports byte ranges. A set `regex_`
 * selects the expression; otherwise the literal is searched for. The match list is the base: it is
 * filled out with the gaps between matches to cover the text, and replacement then walks those
 * pieces.
 */
#include "fixup-daemon/fredtok/Pattern.hpp"

#include "fixup-daemon/fredtok/LoadError.hpp"
#include "fixup-daemon/fredtok/Utf8.hpp"

#include <mutex>
#include <oniguruma.h>

namespace marlet::tokenization {

struct Pattern::Regex {
    regex_t* compiled = nullptr;
    ~Regex() { onig_free(compiled); }
};

namespace {

void initializeOniguruma() {
    static std::once_flag once;
    // Patterns may be built on several threads, and the library must be set up once before the
    // first expression is compiled.
    std::call_once(once, [] {
        OnigEncoding encodings[] = {ONIG_ENCODING_UTF8};
        onig_initialize(encodings, 1);
    });
}

} // namespace

// These are defaulted here because destroying or moving the `unique_ptr` needs `Regex` as a
// complete type, which the header only declares.
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;
Pattern::~Pattern() = default;

Pattern Pattern::literal(std::string text) {
    Pattern pattern;
    pattern.literal_ = std::move(text);
    return pattern;
}

Pattern Pattern::regex(const std::string& expression) {
    initializeOniguruma();
    Pattern pattern;
    pattern.regex_ = std::make_unique<Regex>();
    OnigErrorInfo info;
    const auto* begin = reinterpret_cast<const OnigUChar*>(expression.data());
    const int rc = onig_new(&pattern.regex_->compiled, begin, begin + expression.size(), ONIG_OPTION_NONE,
                            ONIG_ENCODING_UTF8, ONIG_SYNTAX_DEFAULT, &info);
    if (rc != ONIG_NORMAL) {
        OnigUChar message[ONIG_MAX_ERROR_MESSAGE_LEN];
        onig_error_code_to_str(message, rc, &info);
        throw LoadError("bad regular expression: " + std::string(reinterpret_cast<char*>(message)));
    }
    return pattern;
}

Pattern Pattern::fromJson(const nlohmann::json& json) {
    if (json.is_object() && json.contains("String") && json["String"].is_string()) {
        return literal(json["String"].get<std::string>());
    }
    if (json.is_object() && json.contains("Regex") && json["Regex"].is_string()) {
        return regex(json["Regex"].get<std::string>());
    }
    throw LoadError("pattern is neither String nor Regex");
}

std::vector<std::pair<std::size_t, std::size_t>> Pattern::matches(std::string_view text) const {
    std::vector<std::pair<std::size_t, std::size_t>> found;
    if (!regex_) {
        // An empty literal would be found at the same position again and again, so it counts as
        // never matching.
        if (literal_.empty()) {
            return found;
        }
        for (std::size_t pos = text.find(literal_); pos != std::string_view::npos;
             pos = text.find(literal_, pos + literal_.size())) {
            found.emplace_back(pos, pos + literal_.size());
        }
        return found;
    }
    const auto* start = reinterpret_cast<const OnigUChar*>(text.data());
    const auto* end = start + text.size();
    OnigRegion* region = onig_region_new();
    std::size_t pos = 0;
    // The bound is inclusive so that an expression can still match emptily at the very end. Each
    // search is given the start of the whole text as well as `pos`, which lets look-behind see
    // what was already consumed.
    while (pos <= text.size()) {
        const int at = onig_search(regex_->compiled, start, end, start + pos, end, region, ONIG_OPTION_NONE);
        if (at < 0) {
            break;
        }
        const auto matchEnd = static_cast<std::size_t>(region->end[0]);
        found.emplace_back(static_cast<std::size_t>(at), matchEnd);
        if (matchEnd > static_cast<std::size_t>(at)) {
            pos = matchEnd;
        } else if (matchEnd < text.size()) {
            // After an empty match the search must move on, or it would find the same one for
            // ever. It skips a whole code point so as not to resume inside a character.
            pos = matchEnd + utf8Length(static_cast<unsigned char>(text[matchEnd]));
        } else {
            break;
        }
    }
    onig_region_free(region, 1);
    return found;
}

std::vector<PatternPiece> Pattern::pieces(std::string_view text) const {
    std::vector<PatternPiece> result;
    // Empty text is one unmatched piece and the pattern is not tried, even if it could match
    // emptily.
    if (text.empty()) {
        result.push_back({0, 0, false});
        return result;
    }
    std::size_t previous = 0;
    for (const auto& [begin, end] : matches(text)) {
        // Gaps are added only when they hold something: for " " in "a  b" the pieces are 0-1, 1-2
        // (match), 2-3 (match) and 3-4, with nothing between the two matches.
        if (begin != previous) {
            result.push_back({previous, begin, false});
        }
        result.push_back({begin, end, true});
        previous = end;
    }
    if (previous != text.size()) {
        result.push_back({previous, text.size(), false});
    }
    return result;
}

std::string Pattern::replaceAll(std::string_view text, std::string_view replacement) const {
    std::string out;
    out.reserve(text.size());
    for (const PatternPiece& piece : pieces(text)) {
        if (piece.isMatch) {
            out.append(replacement);
        } else {
            out.append(text.substr(piece.begin, piece.end - piece.begin));
        }
    }
    return out;
}

} // namespace marlet::tokenization
