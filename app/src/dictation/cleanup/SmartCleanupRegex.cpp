/*
 * Wraps the platform regex type for the cleanup stages and turns phrase lists into pattern text.
 * Lists become either a flat alternation or a trie written out as nested groups, and both kinds
 * are remembered under a key made from the phrases. Replacement uses either a template or a
 * callback for each match. An invalid pattern or template ends the process through one shared
 * failure function.
 */
#include "dictation/cleanup/SmartCleanupRegex.hpp"

#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace marlet {

using platform::RegexOptions;
using platform::Text;

namespace {

[[noreturn]] void fail(const char* what, std::string_view pattern) {
    // The precision bounds the output because a string_view need not end in a NUL.
    std::fprintf(stderr, "smart cleanup: %s: %.*s\n", what, static_cast<int>(pattern.size()), pattern.data());
    std::abort();
}

// Stages rebuild their patterns on every run from the same fixed word lists, so each list's pattern
// text is worked out once and remembered.
template <class Build>
std::string remembered(char kind, const std::vector<std::string>& phrases, Build build) {
    static std::shared_mutex mutex;
    static std::unordered_map<std::string, std::string> known;
    std::string key(1, kind);
    for (const auto& phrase : phrases) {
        key += phrase;
        // The NUL after each phrase keeps {"ab", "c"} and {"a", "bc"} from sharing a key.
        key += '\0';
    }
    {
        std::shared_lock lock(mutex);
        if (auto it = known.find(key); it != known.end()) {
            return it->second;
        }
    }
    std::string pattern = build();
    // The pattern is built with no lock held, so two threads may both build it. That is harmless:
    // emplace keeps the first entry and both results are equal.
    std::unique_lock lock(mutex);
    known.emplace(std::move(key), pattern);
    return pattern;
}

// One code point step in the tree of phrases; terminal marks that a phrase ends here, even if
// longer ones continue below.
struct TrieNode {
    bool terminal = false;
    std::size_t depth = 0; // the longest phrase through this node, in code points
    std::vector<std::pair<char32_t, TrieNode>> children; // in order of first appearance
};

// Walks the phrase from the root, adding missing nodes and raising the depth of each node it
// passes. An empty phrase marks the root itself as terminal.
void insert(TrieNode& root, const std::vector<char32_t>& phrase) {
    TrieNode* node = &root;
    node->depth = std::max(node->depth, phrase.size());
    for (char32_t c : phrase) {
        auto it = std::find_if(node->children.begin(), node->children.end(),
                               [&](const auto& child) { return child.first == c; });
        if (it == node->children.end()) {
            node->children.emplace_back(c, TrieNode{});
            it = std::prev(node->children.end());
        }
        // The pointer holds for the rest of the walk, since later steps add children only below
        // this node and never to the vector that contains it.
        node = &it->second;
        node->depth = std::max(node->depth, phrase.size());
    }
    node->terminal = true;
}

// The alternatives below a node: deeper branches first, ending at the node last.
std::vector<std::string> branches(const TrieNode& node) {
    std::vector<const std::pair<char32_t, TrieNode>*> ordered;
    for (const auto& child : node.children) {
        ordered.push_back(&child);
    }
    // Siblings share the same beginning, so comparing whole phrase lengths is fair. The stable
    // sort keeps equal depths in order of first appearance, which makes the pattern repeatable.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto* a, const auto* b) { return a->second.depth > b->second.depth; });
    std::vector<std::string> options;
    for (const auto* child : ordered) {
        auto below = branches(child->second);
        std::string rest = below.size() == 1 ? below.front() : "(?:" + Text::joined(below, "|") + ")";
        options.push_back(platform::Regex::escapedPattern(Text::fromCodePoint(child->first)) + rest);
    }
    // The empty alternative must come last, or the regex would stop at the shorter phrase: "six"
    // and "sixteen" give "six(?:teen|)".
    if (node.terminal) {
        options.emplace_back();
    }
    return options;
}

} // namespace

SmartCleanupRegex::Regex SmartCleanupRegex::compile(std::string_view pattern, RegexOptions options) {
    auto compiled = Regex::compile(pattern, options);
    if (!compiled) {
        fail("pattern does not compile", pattern);
    }
    return std::move(*compiled);
}

const SmartCleanupRegex::Regex& SmartCleanupRegex::wordExpression() {
    // A word starts with a letter or digit but may go on through dots, apostrophes and hyphens, so
    // "don't" and "1.5" are single words. A full stop right after a word is taken with it: "list."
    // keeps its dot.
    static const Regex expression =
        compile(R"([\p{L}\p{N}][\p{L}\p{N}._'’\-]*)", RegexOptions::caseInsensitive);
    return expression;
}

std::string SmartCleanupRegex::alternation(std::vector<std::string> phrases) {
    // The callback moves the strings out of phrases, which works because the list is a by-value
    // copy and remembered has finished its key before it calls build.
    return remembered('a', phrases, [&] {
        std::vector<std::pair<std::size_t, std::string>> counted;
        for (auto& phrase : phrases) {
            counted.emplace_back(Text::graphemeCount(phrase), std::move(phrase));
        }
        std::stable_sort(counted.begin(), counted.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::string> escaped;
        for (const auto& [count, phrase] : counted) {
            escaped.push_back(Regex::escapedPattern(phrase));
        }
        return Text::joined(escaped, "|");
    });
}

std::string SmartCleanupRegex::prefixTree(const std::vector<std::string>& phrases) {
    return remembered('t', phrases, [&] {
        TrieNode root;
        for (const auto& phrase : phrases) {
            insert(root, Text::codePoints(phrase));
        }
        // The top-level alternatives are not wrapped in a group, so a caller that puts the result
        // inside a larger pattern must add one. No phrases give an empty string.
        return Text::joined(branches(root), "|");
    });
}

std::vector<std::u16string> SmartCleanupRegex::words(std::u16string_view text) {
    std::vector<std::u16string> out;
    for (const auto& range : wordExpression().matchRanges(text)) {
        out.emplace_back(text.substr(range.location, range.length));
    }
    return out;
}

std::u16string SmartCleanupRegex::replacing(const Regex& expression, std::u16string_view text,
                                            std::u16string_view replacementTemplate) {
    auto replaced = expression.replacingAll(text, replacementTemplate);
    if (!replaced) {
        fail("replacement template is invalid for", expression.pattern());
    }
    return std::move(*replaced);
}

std::u16string SmartCleanupRegex::transformingMatches(const Regex& expression, std::u16string_view text,
                                                      const Transform& transform) {
    auto matches = expression.matches(text);
    std::u16string result(text);
    // Matches are replaced from last to first, so a replacement of another length never shifts the
    // positions still to be used. The callback sees the text as given, not the partly edited
    // result.
    for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
        if (auto replacement = transform(*match, text)) {
            result.replace(match->range().location, match->range().length, *replacement);
        }
    }
    return result;
}

} // namespace marlet
