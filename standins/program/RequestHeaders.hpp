#pragma once

#include <map>
#include <string>

namespace httplib {
struct Request;
} // namespace httplib

namespace marlet::standins {

// A request's headers by name, the names compared without case.
struct Caseless {
    bool operator()(const std::string& a, const std::string& b) const;
};
using RequestHeaders = std::map<std::string, std::string, Caseless>;

// The headers as the client sent them, without those the HTTP library adds of its own.
RequestHeaders sentHeaders(const httplib::Request& request);
// The value of a header; empty when it was not sent.
std::string headerValue(const RequestHeaders& headers, const std::string& name);

} // namespace marlet::standins
