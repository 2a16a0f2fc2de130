/*
 * Walks a page's node tree and returns its visible text, or no text when no web area can be
 * chosen, nothing is found or a budget runs out. extract starts a fresh Walk whose three passes
 * find the web areas, look for landmarks in the chosen one and gather text under the target. The
 * passes share the caches of node information and children, while the visited set is cleared
 * between them. hitLimit, once set, stays set, and run checks it after each pass.
 */
#pragma once

#include "platform/foundation/Text.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace marlet {

enum class BrowserContextScope { unavailable, webArea, main, article, articleBody };

std::string_view rawValue(BrowserContextScope scope);
std::optional<BrowserContextScope> browserContextScopeOf(std::string_view rawValue);

struct BrowserContextNodeInfo {
    std::string role;
    std::string subrole;
    bool hidden = false;
    bool secure = false;

    // Chrome, hidden nodes and secure fields: skipped with everything below them.
    bool isExcluded() const;
    bool isTextRole() const;
};

struct BrowserContextExtraction {
    std::optional<std::string> text;
    BrowserContextScope scope = BrowserContextScope::unavailable;
    // Counts distinct nodes whose information was read, excluded ones among them, and is filled in
    // even when there is no text.
    int nodes = 0;
    int excludedNodes = 0;
    bool hitLimit = false;
};

namespace BrowserReadingIntent {
// Whether the request asks about an article as such (retell, explain, what it is about).
bool prefersArticleBody(std::string_view request);
} // namespace BrowserReadingIntent

namespace browsertext {
// Characters as the person sees them.
inline std::size_t characterCount(std::string_view text) {
    return platform::Text::graphemeCount(text);
}
// The text parts joined and the article-body choice, shared by every node type.
struct Parts {
    // texts and roles run in parallel while text is gathered: the role at an index belongs to the
    // text at that index.
    std::vector<std::string> texts;
    std::vector<std::string> roles;
    // Characters plus one for each line break between parts: texts of 5 and 7 make 13.
    std::size_t total = 0;
};
// The article body (title, a line break, the one long text) when the page has one.
std::optional<std::string> articleBody(const Parts& parts, const std::string& title);
} // namespace browsertext

// A budgeted walk over a page's tree, through the five functions the caller gives: it finds the web
// area, narrows it to the only main landmark or article, and gathers the visible text in reading
// order. A budget hit anywhere gives no text at all, never a truncated page.
template <class Node, class Hash = std::hash<Node>> struct BrowserContextExtractor {
    std::function<BrowserContextNodeInfo(const Node&)> info;
    std::function<std::vector<Node>(const Node&)> children;
    std::function<std::optional<std::string>(const Node&)> text;
    std::function<std::optional<std::string>(const Node&)> documentTitle;
    std::function<double()> now;

    BrowserContextExtraction extract(const Node& root, const std::optional<Node>& focusedWebArea,
                                     bool prefersArticleBody, int maxNodes, int maxDepth, int maxCharacters,
                                     double timeBudget) const {
        // The deadline is fixed once for all passes, so time spent in one is gone for the next.
        // now and timeBudget share a unit: 100 and 0.5 give a deadline of 100.5.
        Walk walk{*this, now() + timeBudget, maxNodes, maxDepth, maxCharacters};
        return walk.run(root, focusedWebArea, prefersArticleBody);
    }

private:
    struct Walk {
        const BrowserContextExtractor& source;
        double deadline;
        int maxNodes, maxDepth, maxCharacters;
        // Pointers handed out by read point into this map; they stay valid because unordered_map
        // doesn't move its elements on insertion and nothing is erased.
        std::unordered_map<Node, BrowserContextNodeInfo, Hash> infos{};
        std::unordered_map<Node, std::vector<Node>, Hash> kids{};
        std::unordered_set<Node, Hash> visited{};
        int excluded = 0;
        bool hitLimit = false;
        std::vector<Node> webAreas{}, mains{}, articles{};
        browsertext::Parts parts{};

        bool beforeDeadline() const { return source.now() < deadline; }

        const BrowserContextNodeInfo* read(const Node& node, int depth) {
            // These checks come before the cache, so a known node fails too when time is up or it
            // lies too deep. With maxDepth 3, depths 0 to 2 are read.
            if (!beforeDeadline() || depth >= maxDepth) {
                hitLimit = true;
                return nullptr;
            }
            if (auto found = infos.find(node); found != infos.end()) {
                return &found->second;
            }
            // Only a node not yet in the cache uses up this budget: with maxNodes 500 the 501st
            // distinct node sets hitLimit, while later passes revisit known ones for free.
            if (int(infos.size()) >= maxNodes) {
                hitLimit = true;
                return nullptr;
            }
            auto [at, inserted] = infos.emplace(node, source.info(node));
            excluded += at->second.isExcluded() ? 1 : 0;
            return &at->second;
        }
        std::vector<Node> childrenOf(const Node& node) {
            if (auto found = kids.find(node); found != kids.end()) {
                return found->second;
            }
            if (!beforeDeadline()) {
                // The empty list isn't cached, and hitLimit tells it apart from a node without
                // children.
                hitLimit = true;
                return {};
            }
            return kids.emplace(node, source.children(node)).first->second;
        }
        // The visit's common checks; the node's information when the visit goes on.
        const BrowserContextNodeInfo* enter(const Node& node, int depth) {
            // Stops cycles, and nodes reachable by two paths, from being handled twice in one
            // pass.
            if (!visited.insert(node).second) {
                return nullptr;
            }
            const auto* nodeInfo = read(node, depth);
            return nodeInfo && !nodeInfo->isExcluded() ? nodeInfo : nullptr;
        }

        void findWebAreas(const Node& node, int depth) {
            const auto* nodeInfo = enter(node, depth);
            if (!nodeInfo) {
                return;
            }
            if (nodeInfo->role == "AXWebArea") {
                // There is no descent below a web area, so one nested inside it isn't a candidate
                // of its own.
                webAreas.push_back(node);
                return;
            }
            for (const auto& child : childrenOf(node)) {
                findWebAreas(child, depth + 1);
            }
        }
        void findLandmarks(const Node& node, const Node& webArea, int depth) {
            const auto* nodeInfo = enter(node, depth);
            // A web area nested in the chosen one is skipped, so its landmarks don't count.
            if (!nodeInfo || (nodeInfo->role == "AXWebArea" && !(node == webArea))) {
                return;
            }
            if (nodeInfo->subrole == "AXLandmarkMain") {
                // The search ends at a main landmark, so articles inside it aren't collected.
                mains.push_back(node);
                return;
            }
            if (nodeInfo->subrole == "AXDocumentArticle") {
                articles.push_back(node);
                return;
            }
            for (const auto& child : childrenOf(node)) {
                findLandmarks(child, webArea, depth + 1);
            }
        }
        void gatherText(const Node& node, const Node& target, int depth) {
            if (hitLimit) {
                return;
            }
            const auto* nodeInfo = enter(node, depth);
            if (!nodeInfo || (nodeInfo->role == "AXWebArea" && !(node == target))) {
                return;
            }
            const std::string role = nodeInfo->role;
            const bool textRole = nodeInfo->isTextRole();
            auto nodeChildren = childrenOf(node);
            // Static text, text areas and text fields are read whole and their children skipped;
            // reading those as well could repeat the same words. Headings, links and images are
            // read only as leaves: a link with a static text child is passed through, and the
            // child gives the words.
            if (textRole && (nodeChildren.empty() || role == "AXStaticText" || role == "AXTextArea" ||
                             role == "AXTextField")) {
                addPart(source.text(node), role);
                return;
            }
            for (const auto& child : nodeChildren) {
                gatherText(child, target, depth + 1);
            }
        }
        void addPart(const std::optional<std::string>& value, const std::string& role) {
            if (!value) {
                return;
            }
            std::string trimmed(platform::Text::trimmed(*value));
            if (trimmed.empty()) {
                return;
            }
            // The extra one pays for the line break before the part. With maxCharacters 10, texts
            // of 5 and 4 fit exactly (5 + 4 + 1).
            std::size_t cost = browsertext::characterCount(trimmed) + (parts.texts.empty() ? 0 : 1);
            if (parts.total + cost > std::size_t(maxCharacters)) {
                hitLimit = true;
                return;
            }
            parts.total += cost;
            parts.texts.push_back(std::move(trimmed));
            parts.roles.push_back(role);
        }
        BrowserContextExtraction unavailable() const {
            return {std::nullopt, BrowserContextScope::unavailable, int(infos.size()), excluded, hitLimit};
        }

        BrowserContextExtraction run(const Node& root, const std::optional<Node>& hint,
                                     bool prefersArticleBody) {
            findWebAreas(root, 0);
            if (hitLimit) {
                return unavailable();
            }
            std::optional<Node> webArea;
            // The hint counts only if the walk from root found it. Otherwise a lone web area is
            // taken, and several without a matching hint give no result.
            for (const auto& found : webAreas) {
                if (hint && found == *hint) {
                    webArea = found;
                }
            }
            if (!webArea && webAreas.size() == 1) {
                webArea = webAreas.front();
            }
            if (!webArea) {
                return unavailable();
            }
            // The first pass has marked the web area as visited; without this, enter would refuse
            // it and no landmark would be found.
            visited.clear();
            findLandmarks(*webArea, *webArea, 0);
            if (hitLimit) {
                return unavailable();
            }
            Node target = *webArea;
            auto scope = BrowserContextScope::webArea;
            // Two mains leave the whole web area as the target, even when a single article exists
            // beside them.
            if (mains.size() == 1) {
                target = mains.front();
                scope = BrowserContextScope::main;
            } else if (mains.empty() && articles.size() == 1) {
                target = articles.front();
                scope = BrowserContextScope::article;
            }
            visited.clear();
            gatherText(target, target, 0);
            if (hitLimit || parts.texts.empty()) {
                return unavailable();
            }
            std::string title(platform::Text::trimmed(source.documentTitle(*webArea).value_or("")));
            // articleBody has to run before the title is inserted below, because that insertion
            // leaves roles one entry short of texts.
            if (prefersArticleBody && !title.empty()) {
                if (auto body = browsertext::articleBody(parts, title)) {
                    if (!beforeDeadline()) {
                        hitLimit = true;
                        return unavailable();
                    }
                    return {body, BrowserContextScope::articleBody, int(infos.size()), excluded, false};
                }
            }
            bool titleIsPart = std::find(parts.texts.begin(), parts.texts.end(), title) != parts.texts.end();
            if (!title.empty() && !titleIsPart) {
                // The title is charged with its line break: a total of 90 and a title of 9 just
                // fit into 100.
                if (parts.total + browsertext::characterCount(title) + 1 > std::size_t(maxCharacters) ||
                    !beforeDeadline()) {
                    hitLimit = true;
                    return unavailable();
                }
                parts.texts.insert(parts.texts.begin(), title);
            }
            if (!beforeDeadline()) {
                hitLimit = true;
                return unavailable();
            }
            return {platform::Text::joined(parts.texts, "\n"), scope, int(infos.size()), excluded, false};
        }
    };
};

} // namespace marlet
