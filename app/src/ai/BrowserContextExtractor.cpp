/*
 * Holds the parts of page extraction that don't depend on the node type: scope names, node
 * filters, the test of the person's request and the choice of a lone article body. The walk in the
 * header filters nodes with isExcluded and isTextRole, and calls articleBody once the texts are
 * gathered. The request test matches Russian and English word stems as substrings of the
 * lowercased request.
 */
#include "ai/BrowserContextExtractor.hpp"

#include <algorithm>
#include <array>

namespace marlet {
namespace {

// rawValue indexes this table by the enum's numeric value, so the rows must keep the enum's order.
constexpr std::array<std::pair<BrowserContextScope, std::string_view>, 5> browserScopeNames{{
    {BrowserContextScope::unavailable, "unavailable"},
    {BrowserContextScope::webArea, "webArea"},
    {BrowserContextScope::main, "main"},
    {BrowserContextScope::article, "article"},
    {BrowserContextScope::articleBody, "articleBody"},
}};

bool containsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return text.find(word) != std::string_view::npos; });
}

bool isOneOf(std::string_view value, std::initializer_list<std::string_view> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

std::string_view rawValue(BrowserContextScope scope) {
    return browserScopeNames[static_cast<std::size_t>(scope)].second;
}

std::optional<BrowserContextScope> browserContextScopeOf(std::string_view raw) {
    for (const auto& [scope, name] : browserScopeNames) {
        if (name == raw) {
            return scope;
        }
    }
    return std::nullopt;
}

bool BrowserContextNodeInfo::isExcluded() const {
    return hidden || secure || isOneOf(role, {"AXToolbar", "AXMenuBar", "AXMenu"}) ||
           isOneOf(subrole, {"AXLandmarkNavigation", "AXLandmarkComplementary", "AXLandmarkBanner",
                             "AXLandmarkContentInfo", "AXLandmarkSearch"});
}

bool BrowserContextNodeInfo::isTextRole() const {
    return isOneOf(role, {"AXStaticText", "AXTextArea", "AXTextField", "AXHeading", "AXLink", "AXImage"});
}

bool BrowserReadingIntent::prefersArticleBody(std::string_view request) {
    auto lower = platform::Text::lowercased(request);
    // The request must name an article and ask for its gist, and no excluding stem may appear.
    // "Объясни статью" passes; "Кратко переведи статью" meets the first two conditions but fails
    // on "перев".
    return containsAny(lower, {"стать", "article"}) &&
           containsAny(lower,
                       {"объясн", "о чём", "о чем", "перескаж", "кратк", "explain", "summari", "about"}) &&
           !containsAny(lower, {"контекст", "отправ", "автор", "дат", "context", "author", "date", "translat",
                                "перев"});
}

std::optional<std::string> browsertext::articleBody(const Parts& parts, const std::string& title) {
    auto titleAt = std::find(parts.texts.begin(), parts.texts.end(), title);
    if (titleAt == parts.texts.end()) {
        return std::nullopt;
    }
    std::optional<std::size_t> longPart;
    for (std::size_t i = 0; i < parts.texts.size(); ++i) {
        if (parts.roles[i] == "AXStaticText" && characterCount(parts.texts[i]) >= 200) {
            // Two long texts leave it unclear which is the body, so texts of 250 and 900
            // characters on one page give no result.
            if (longPart) {
                return std::nullopt;
            }
            longPart = i;
        }
    }
    if (!longPart || *longPart <= std::size_t(titleAt - parts.texts.begin())) {
        return std::nullopt;
    }
    const auto& body = parts.texts[*longPart];
    auto marks =
        std::count_if(body.begin(), body.end(), [](char c) { return c == '.' || c == '!' || c == '?'; });
    // This full stop takes several bytes in UTF-8, so the byte-by-byte count above can't see it.
    for (std::size_t at = body.find("。"); at != std::string::npos; at = body.find("。", at + 1)) {
        ++marks;
    }
    // 200 characters make a text a candidate, but the body needs 600 and three sentence ends: a
    // lone text of 400 gives no result.
    if (characterCount(body) < 600 || marks < 3) {
        return std::nullopt;
    }
    return title + "\n" + body;
}

} // namespace marlet
