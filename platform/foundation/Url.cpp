#include "platform/foundation/Url.hpp"

#include <curl/curl.h>
#include <memory>

namespace marlet::platform {
namespace {

std::optional<std::string> urlPart(CURLU* url, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK) {
        return std::nullopt;
    }
    std::string value(text);
    curl_free(text);
    return value;
}

} // namespace

std::optional<Url> Url::parse(std::string_view text) {
    if (text.find_first_of(std::string_view(" \t\r\n\0", 5)) != std::string_view::npos) {
        return std::nullopt;
    }
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    std::string owned(text);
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
    auto schemeEnd = text.find(':');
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
    auto pathStart = rest.find_first_of("/?#");
    url.path = (pathStart == std::string_view::npos || rest[pathStart] != '/') ? "" : path;
    return url;
}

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
