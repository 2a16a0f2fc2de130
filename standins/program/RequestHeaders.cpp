/*
 * Copies a request's headers into a map that ignores case, leaving out four address entries, and
 * looks single values up in it.
 */
#include "standins/program/RequestHeaders.hpp"

#include <httplib.h>
#include <strings.h>

namespace marlet::standins {

bool Caseless::operator()(const std::string& a, const std::string& b) const {
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

RequestHeaders sentHeaders(const httplib::Request& request) {
    RequestHeaders headers;
    for (const auto& [name, value] : request.headers) {
        if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT") {
            // emplace leaves an existing entry alone, so of a header sent twice, in whatever case,
            // the first one met stays.
            headers.emplace(name, value);
        }
    }
    return headers;
}

std::string headerValue(const RequestHeaders& headers, const std::string& name) {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

} // namespace marlet::standins
