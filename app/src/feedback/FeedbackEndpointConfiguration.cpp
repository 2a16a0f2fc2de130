/*
 * Decides which address feedback goes to and whether the account service's configuration goes with
 * it. resolve picks a candidate, has checkedURL vet it, refuses the REST path, and keeps the
 * account service only on the same origin. The path rules work on the text as written, while
 * origins are compared on parsed addresses.
 */
#include "feedback/FeedbackEndpointConfiguration.hpp"

#include "platform/foundation/Text.hpp"

#include <vector>

namespace marlet {
namespace {

// The non-empty segments of the path as written: the address parser would already have resolved the
// dot segments the rules refuse.
std::vector<std::string> endpointPathSegments(std::string_view path) {
    // Empty segments are dropped, so "/rest//v1/" gives "rest" and "v1" and doubled slashes do not
    // hide the REST path. At the last segment the next start is one past the size, which ends the
    // loop.
    std::vector<std::string> segments;
    for (std::size_t from = 0; from <= path.size();) {
        auto end = path.find('/', from);
        end = end == std::string_view::npos ? path.size() : end;
        if (end > from) {
            segments.emplace_back(path.substr(from, end - from));
        }
        from = end + 1;
    }
    return segments;
}

// What follows the scheme's "://", as written.
std::string_view endpointAfterScheme(std::string_view text) {
    const auto authority = text.find("://");
    return authority == std::string_view::npos ? std::string_view() : text.substr(authority + 3);
}

// The path of an address as written, from the first "/" after the authority.
std::string_view endpointWrittenPath(std::string_view text) {
    const auto rest = endpointAfterScheme(text);
    const auto slash = rest.find('/');
    return slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
}

// Percent-encoded dots count too: "%2E." is lowercased, becomes ".." and is a dot segment, while
// "..." is not.
bool isEndpointDotSegment(const std::string& segment) {
    std::string decoded = platform::Text::lowercased(segment);
    for (auto at = decoded.find("%2e"); at != std::string::npos; at = decoded.find("%2e")) {
        decoded.replace(at, 3, ".");
    }
    return decoded == "." || decoded == "..";
}

// Other schemes without a port give none, and two such addresses compare as equal in port.
std::optional<int> endpointPort(const platform::Url& url) {
    if (url.port) {
        return url.port;
    }
    return platform::Text::lowercased(url.scheme) == "https" ? std::optional(443) : std::nullopt;
}

} // namespace

std::optional<FeedbackEndpointConfiguration>
FeedbackEndpointConfiguration::resolve(const Environment& environment, const platform::Json& info) {
    std::optional<std::string> candidate;
    // A variable that is present but empty still wins over the Info dictionary; the empty text
    // then fails checkedURL and the result is none.
    if (auto found = environment.find(environmentVariable); found != environment.end()) {
        candidate = found->second;
    } else {
        candidate = platform::jsonString(info, infoKey);
    }
    auto url = candidate ? checkedURL(*candidate) : std::nullopt;
    // The candidate is read only when the check passed, which also means that it has a value. Dot
    // segments are already refused by then, so the first two written segments can be relied on.
    if (!url || isRESTPath(endpointWrittenPath(*candidate))) {
        return std::nullopt;
    }
    auto supabase = MarletSupabaseConfiguration::resolve(environment, info);
    auto supabaseURL = supabase ? platform::Url::parse(supabase->baseURL) : std::nullopt;
    // Another origin does not make the endpoint unusable; it only drops the account service, so
    // its key does not go to a different host, scheme or port.
    if (!supabaseURL || !isSameOrigin(*url, *supabaseURL)) {
        supabase.reset();
    }
    return FeedbackEndpointConfiguration{std::move(*candidate), std::move(supabase)};
}

bool FeedbackEndpointConfiguration::isSameOrigin(const platform::Url& a, const platform::Url& b) {
    using platform::Text;
    // A host without a port matches the same host with 443 when both are https, but not with 8443.
    return Text::lowercased(a.scheme) == Text::lowercased(b.scheme) &&
           Text::lowercased(a.host) == Text::lowercased(b.host) && endpointPort(a) == endpointPort(b);
}

bool FeedbackEndpointConfiguration::isRESTPath(std::string_view path) {
    const auto segments = endpointPathSegments(path);
    return segments.size() >= 2 && segments[0] == "rest" && segments[1] == "v1";
}

std::optional<platform::Url> FeedbackEndpointConfiguration::checkedURL(std::string_view text) {
    // The length is checked before parsing, so an overlong text costs no further work.
    if (text.size() > longestURL) {
        return std::nullopt;
    }
    auto url = platform::Url::parse(text);
    // The parser leaves an empty query, fragment or user out, and would take "https:///a" for the
    // host "a"; the text as written tells.
    const std::string_view rest = endpointAfterScheme(text);
    // Up to the first slash, or all of the rest when there is none. Three slashes after the scheme
    // leave this empty, which refuses the address.
    const std::string_view authority = rest.substr(0, rest.find('/'));
    if (!url || url->scheme != "https" || authority.empty() ||
        authority.find('@') != std::string_view::npos || text.find_first_of("?#") != std::string_view::npos) {
        return std::nullopt;
    }
    for (const auto& segment : endpointPathSegments(endpointWrittenPath(text))) {
        if (isEndpointDotSegment(segment)) {
            return std::nullopt;
        }
    }
    return url;
}

} // namespace marlet
