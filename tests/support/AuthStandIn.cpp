#include "tests/support/AuthStandIn.hpp"

#include "platform/foundation/Url.hpp"

namespace marlet::testing {
namespace {

using Json = nlohmann::json;

// The key is checked before indexing because a const json must not be indexed by a missing key.
// Null, discarded or non-string values add nothing.
void addField(std::set<std::string>& secrets, const Json& object, const char* name) {
    if (object.is_object() && object.contains(name) && object[name].is_string()) {
        secrets.insert(object[name].get<std::string>());
    }
}

// Malformed text gives a discarded value instead of an exception.
Json parsedBody(const Json& holder) {
    return holder.contains("body") ? Json::parse(holder["body"].get<std::string>(), nullptr, false) : Json();
}

} // namespace

std::vector<nlohmann::json> AuthStandIn::journalOf(const std::string& route) const {
    std::vector<Json> lines;
    for (auto& line : journal()) {
        if (line["route"] == route) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::set<std::string> AuthStandIn::secrets() const {
    std::set<std::string> secrets;
    for (const auto& line : journal()) {
        const Json sent = parsedBody(line);
        for (const char* name : {"auth_code", "code_verifier", "refresh_token"}) {
            addField(secrets, sent, name);
        }
        const auto authorization = line["headers"].value("Authorization", std::string());
        // The prefix is 7 characters long, so "Bearer abc" adds abc.
        if (authorization.starts_with("Bearer ") && authorization.size() > 7) {
            secrets.insert(authorization.substr(7));
        }
        const Json answered = parsedBody(line["answer"]);
        for (const char* name : {"access_token", "refresh_token"}) {
            addField(secrets, answered, name);
        }
        if (answered.is_object() && answered.contains("user")) {
            addField(secrets, answered["user"], "email");
        }
        const auto location = line["answer"]["headers"].value("Location", std::string());
        // A location that does not parse ends as an empty list; a query of code=abc&state=x adds
        // only abc.
        const auto items =
            platform::Url::parse(location).and_then([](const auto& url) { return url.queryItems(); });
        for (const auto& item : items.value_or(std::vector<platform::Url::QueryItem>{})) {
            if (item.name == "code" && item.value) {
                secrets.insert(*item.value);
            }
        }
    }
    // An empty string occurs in any text, so searching for it would always match.
    secrets.erase("");
    return secrets;
}

} // namespace marlet::testing
