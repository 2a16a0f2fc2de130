/*
 * Parses the JSON script into rules by request path and refuses the whole script at the first bad
 * rule. The field helpers throw, and parse() turns that into an error text led by the path, so one
 * bad field is reported with its place. A script file that cannot be opened counts as an empty
 * script, while text that is no JSON object is an error.
 */
#include "standins/download-server/src/DownloadScript.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace marlet::standins::download {
namespace {

using nlohmann::json;

// Absent gives no value, but a present field has to be a whole number from 0 up: 1024 passes,
// while -1, 1.5 and "1024" throw.
std::optional<std::size_t> byteCountField(const json& rule, const char* name) {
    if (!rule.contains(name)) {
        return std::nullopt;
    }
    if (!rule[name].is_number_unsigned()) {
        throw std::invalid_argument(std::string(name) + " is not a byte count");
    }
    return rule[name].get<std::size_t>();
}

std::optional<int> statusField(const json& rule, const char* name) {
    if (!rule.contains(name)) {
        return std::nullopt;
    }
    const auto& value = rule[name];
    // The type is checked first, so text or a fraction gets this message as well. Both ends are
    // allowed: 100 and 599 pass, 99 and 600 do not.
    if (!value.is_number_integer() || value.get<int>() < 100 || value.get<int>() > 599) {
        throw std::invalid_argument(std::string(name) + " is not an HTTP status");
    }
    return value.get<int>();
}

DownloadRule ruleOf(const json& value) {
    if (!value.is_object()) {
        throw std::invalid_argument("a rule is not an object");
    }
    DownloadRule rule;
    rule.status = statusField(value, "status");
    rule.firstStatus = statusField(value, "firstStatus");
    rule.cutAfter = byteCountField(value, "cutAfter");
    rule.announced = byteCountField(value, "contentLength");
    rule.stallAfter = byteCountField(value, "stallAfter");
    if (value.contains("throttle")) {
        const auto& throttle = value["throttle"];
        // A throttle that is not an object leaves both values empty and so meets the same refusal
        // as one with a field missing.
        const auto bytes = throttle.is_object() ? byteCountField(throttle, "bytes") : std::nullopt;
        const auto pause = throttle.is_object() ? byteCountField(throttle, "milliseconds") : std::nullopt;
        // 0 bytes is refused because `throttleBytes` at 0 means no throttling; a pause of 0
        // milliseconds is accepted.
        if (!bytes || *bytes == 0 || !pause) {
            throw std::invalid_argument("throttle needs bytes above 0 and milliseconds");
        }
        rule.throttleBytes = *bytes;
        rule.throttleMilliseconds = static_cast<int>(*pause);
    }
    return rule;
}

} // namespace

std::expected<DownloadScript, std::string> DownloadScript::parse(const std::string& text) {
    const auto document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return std::unexpected("the script is not a JSON object");
    }
    DownloadScript script;
    for (const auto& [path, value] : document.items()) {
        try {
            // For {"/a.bin": {"status": 99}} the caller gets "/a.bin: status is not an HTTP
            // status".
            script.rules.emplace(path, ruleOf(value));
        } catch (const std::exception& fault) {
            return std::unexpected(path + ": " + fault.what());
        }
    }
    return script;
}

std::expected<DownloadScript, std::string> DownloadScript::read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // No script yet: every file is served as it is.
        return DownloadScript{};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str());
}

DownloadRule DownloadScript::ruleFor(const std::string& path) const {
    // Paths match exactly, without patterns; an unlisted one gets a default rule, which changes
    // nothing.
    const auto found = rules.find(path);
    return found == rules.end() ? DownloadRule{} : found->second;
}

} // namespace marlet::standins::download
