#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

// An absolute address taken apart as written: nothing is trimmed, no scheme is added, the parts
// keep their percent escapes. Parts that are not written are absent (an empty path is "").
struct Url {
    std::string scheme; // as written, letter case kept
    std::string host;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    // One item of a query, its name and value without percent escapes; an item written without "="
    // has no value.
    struct QueryItem {
        std::string name;
        std::optional<std::string> value;
        bool operator==(const QueryItem&) const = default;
    };

    // None when `text` is not an absolute address with a scheme and a host.
    static std::optional<Url> parse(std::string_view text);
    // The query's items in the order written, split at each "&" and at an item's first "=", then
    // decoded ("+" stays "+"). None without a query, and none when an escape is malformed or decodes
    // to what is not UTF-8; an empty query has no items.
    std::optional<std::vector<QueryItem>> queryItems() const;
    // The items as a query in their order. Names and values are escaped as address components escape
    // them: every byte a query may not hold, and "&", "=" and "#", which would change the items; "+"
    // and the rest of what a query may hold stay as they are.
    static std::string encodedQuery(const std::vector<QueryItem>& items);
    // `base` with `components` appended as path parts, exactly one "/" between each; a query or
    // fragment of `base` is dropped.
    static std::string appendingPath(const Url& base, std::string_view components);
    std::string text() const;
};

} // namespace marlet::platform
