#pragma once

#include <optional>
#include <string>
#include <string_view>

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

    // None when `text` is not an absolute address with a scheme and a host.
    static std::optional<Url> parse(std::string_view text);
    // `base` with `components` appended as path parts, exactly one "/" between each; a query or
    // fragment of `base` is dropped.
    static std::string appendingPath(const Url& base, std::string_view components);
    std::string text() const;
};

} // namespace marlet::platform
