/*
 * Takes absolute addresses apart with libcurl's URL parser and puts them back together as text.
 * The parser decides whether an address is valid and supplies the parts, while the scheme's
 * spelling and whether a path was written are read from the original text. Queries stay escaped in
 * the struct: one method splits and then decodes them, another escapes items and joins them.
 * Malformed input gives an empty optional.
 */
#include "platform/foundation/Url.hpp"

#include "platform/foundation/Text.hpp"

#include <curl/curl.h>
#include <memory>

namespace marlet::platform {
namespace {

// With no flags the parser neither decodes escapes nor fills in a scheme's default port, so a port
// that was not written fails here and becomes none.
std::optional<std::string> urlPart(CURLU* url, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK) {
        return std::nullopt;
    }
    std::string value(text);
    curl_free(text);
    return value;
}

// A letter, then letters, digits, "+", "-" and ".".
bool isScheme(std::string_view text) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (text.empty() || !letter(text.front())) {
        return false;
    }
    for (char c : text) {
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            decoded += text[at];
            continue;
        }
        // Both digits must lie inside the text: in "%4" index 2 is past the end, so `high` is -1
        // and the second digit is not read.
        const int high = at + 2 < text.size() ? hexValue(text[at + 1]) : -1;
        const int low = high < 0 ? -1 : hexValue(text[at + 2]);
        if (low < 0) {
            return std::nullopt;
        }
        decoded += static_cast<char>(high * 16 + low);
        at += 2;
    }
    // Checked once the whole text is decoded, since a character may span escapes: "%C3%A9" is one
    // letter, and neither byte alone is valid.
    if (!Text::isValidUtf8(decoded)) {
        return std::nullopt;
    }
    return decoded;
}

// What a query may hold unescaped (unreserved, sub-delimiters, ":", "@", "/" and "?"), less what
// separates its items.
bool staysInQueryItem(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    // "%" is not in the list, so a literal "%41" is written as "%2541" and decodes back to the
    // same text.
    return std::string_view("-._~!$'()*+,;:@/?").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string percentEncodedItemPart(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : text) {
        if (staysInQueryItem(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += digits[c >> 4];
            encoded += digits[c & 0xF];
        }
    }
    return encoded;
}

} // namespace

std::optional<std::vector<Url::QueryItem>> Url::queryItems() const {
    if (!query) {
        return std::nullopt;
    }
    std::vector<QueryItem> items;
    if (query->empty()) {
        return items;
    }
    std::string_view rest = *query;
    // Splitting comes before decoding, so an escaped "%26" stays inside its item. "a=1&b&c=" gives
    // a with "1", b without a value and c with an empty one; a "&" at the end gives one more item,
    // with an empty name.
    for (;;) {
        const auto end = rest.find('&');
        const std::string_view item = rest.substr(0, end);
        const auto equals = item.find('=');
        auto name = percentDecoded(item.substr(0, equals));
        std::optional<std::string> value;
        if (equals != std::string_view::npos) {
            value = percentDecoded(item.substr(equals + 1));
            if (!value) {
                return std::nullopt;
            }
        }
        if (!name) {
            return std::nullopt;
        }
        items.push_back({std::move(*name), std::move(value)});
        if (end == std::string_view::npos) {
            return items;
        }
        rest.remove_prefix(end + 1);
    }
}

std::string Url::encodedQuery(const std::vector<QueryItem>& items) {
    std::string query;
    for (const auto& item : items) {
        if (&item != &items.front()) {
            query += '&';
        }
        query += percentEncodedItemPart(item.name);
        if (item.value) {
            query += '=' + percentEncodedItemPart(*item.value);
        }
    }
    return query;
}

std::optional<Url> Url::parse(std::string_view text) {
    // The length is passed because a plain literal would end at its NUL. A NUL in `text` must be
    // refused here, as `c_str()` below would hide what follows it from the parser.
    if (text.find_first_of(std::string_view(" \t\r\n\0", 5)) != std::string_view::npos) {
        return std::nullopt;
    }
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    std::string owned(text);
    // The parser takes schemes of at most 40 characters; no scheme it treats as its own is longer,
    // so a longer one is parsed under a short stand-in name and keeps its own.
    const auto schemeEnd = text.find(':');
    if (schemeEnd != std::string_view::npos && schemeEnd > 40) {
        if (!isScheme(text.substr(0, schemeEnd))) {
            return std::nullopt;
        }
        owned.replace(0, schemeEnd, "x-long-scheme");
    }
    // The flag admits schemes libcurl does not handle itself; without it an app's own scheme would
    // be refused.
    if (!handle ||
        curl_url_set(handle.get(), CURLUPART_URL, owned.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    Url url;
    auto scheme = urlPart(handle.get(), CURLUPART_SCHEME);
    auto host = urlPart(handle.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) {
        return std::nullopt;
    }
    // libcurl gives the scheme in lower case, so the written form is taken from `text`.
    url.scheme = std::string(text.substr(0, schemeEnd));
    url.host = *host;
    url.user = urlPart(handle.get(), CURLUPART_USER);
    url.password = urlPart(handle.get(), CURLUPART_PASSWORD);
    if (auto port = urlPart(handle.get(), CURLUPART_PORT)) {
        url.port = std::stoi(*port);
    }
    url.query = urlPart(handle.get(), CURLUPART_QUERY);
    url.fragment = urlPart(handle.get(), CURLUPART_FRAGMENT);
    // The parser writes "/" for an address without a path; the text tells the two apart.
    auto path = urlPart(handle.get(), CURLUPART_PATH).value_or("");
    auto afterAuthority = text.find("://");
    auto rest =
        afterAuthority == std::string_view::npos ? std::string_view() : text.substr(afterAuthority + 3);
    // The first of the three marks ends the host: in "h?next=/a" that is "?", so the later "/"
    // does not count as a path.
    auto pathStart = rest.find_first_of("/?#");
    url.path = (pathStart == std::string_view::npos || rest[pathStart] != '/') ? "" : path;
    return url;
}

// The slashes on both sides of the joint are dropped and one is put back: "/v1/" and "/chat" give
// "/v1/chat", and an empty path with "x" gives "/x". Empty `components` leave a "/" at the end.
// They go in as given, so the caller escapes what needs it.
std::string Url::appendingPath(const Url& base, std::string_view components) {
    Url url = base;
    url.query.reset();
    url.fragment.reset();
    std::string path = url.path;
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    while (components.starts_with('/')) {
        components.remove_prefix(1);
    }
    url.path = path + "/" + std::string(components);
    return url.text();
}

std::string Url::text() const {
    std::string result = scheme + "://";
    if (user) {
        result += *user;
        if (password) {
            result += ":" + *password;
        }
        result += "@";
    }
    result += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port) {
        result += ":" + std::to_string(*port);
    }
    // No separator is added, so a path that is not empty has to begin with "/".
    result += path;
    if (query) {
        result += "?" + *query;
    }
    if (fragment) {
        result += "#" + *fragment;
    }
    return result;
}

} // namespace marlet::platform
