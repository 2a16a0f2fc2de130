#include "standins/ai-gateway/src/GatewayScript.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace marlet::standins::gateway {
namespace {

using Json = nlohmann::json;

std::string event(const std::string& name, const Json& data) {
    return "event: " + name + "\ndata: " + data.dump() + "\n\n";
}

std::expected<GatewayAnswer::End, std::string> endOf(const Json& value) {
    static const std::map<std::string, GatewayAnswer::End> ends = {{"done", GatewayAnswer::End::done},
                                                                   {"hang", GatewayAnswer::End::hang},
                                                                   {"cut", GatewayAnswer::End::cut}};
    const auto found = value.is_string() ? ends.find(value.get<std::string>()) : ends.end();
    if (found == ends.end()) {
        return std::unexpected("\"end\" is not one of done, hang, cut");
    }
    return found->second;
}

std::expected<GatewayAnswer, std::string> readAnswer(const Json& entry) {
    if (!entry.is_object()) {
        return std::unexpected("an answer is not an object");
    }
    GatewayAnswer answer;
    answer.status = entry.value("status", 200);
    if (answer.status < 100 || answer.status > 599) {
        return std::unexpected("\"status\" is not an HTTP status");
    }
    answer.contentType =
        entry.value("contentType", answer.status == 200 ? "text/event-stream" : "application/json");
    answer.headers = entry.value("headers", std::map<std::string, std::string>{});
    answer.body = entry.value("body", std::string());
    answer.splitAt = entry.value("splitAt", std::vector<std::size_t>{});
    if (!std::ranges::is_sorted(answer.splitAt) ||
        std::ranges::any_of(answer.splitAt, [&](std::size_t at) { return at > answer.body.size(); })) {
        return std::unexpected("\"splitAt\" is not a rising list of offsets within the body");
    }
    if (entry.contains("lastPieceAfter")) {
        if (!entry["lastPieceAfter"].is_string()) {
            return std::unexpected("\"lastPieceAfter\" is not a path");
        }
        answer.lastPieceAfter = entry["lastPieceAfter"].get<std::string>();
    }
    if (entry.contains("end")) {
        auto end = endOf(entry["end"]);
        if (!end) {
            return std::unexpected(end.error());
        }
        answer.end = *end;
    }
    return answer;
}

} // namespace

std::vector<std::string> GatewayAnswer::pieces() const {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at : splitAt) {
        pieces.push_back(body.substr(from, at - from));
        from = at;
    }
    pieces.push_back(body.substr(from));
    return pieces;
}

GatewayAnswer GatewayAnswer::success() {
    GatewayAnswer answer;
    answer.body =
        event("operation.started", {{"status", "running"}}) +
        event("operation.text_delta", {{"delta", "Готово"}}) +
        event("operation.text_delta", {{"delta", "."}}) +
        event(
            "operation.completed",
            {{"status", "succeeded"},
             {"result", {{"text", "Готово."}}},
             {"usage",
              {{"input_tokens", 10}, {"output_tokens", 2}, {"total_tokens", 12}, {"accounted_tokens", 12}}}});
    return answer;
}

std::expected<GatewayScript, std::string> GatewayScript::parse(const std::string& json) {
    try {
        const Json script = Json::parse(json);
        if (!script.is_object()) {
            return std::unexpected("the script is not a JSON object");
        }
        GatewayScript parsed;
        for (const auto& entry : script.value("answers", Json::array())) {
            auto answer = readAnswer(entry);
            if (!answer) {
                return std::unexpected(answer.error());
            }
            parsed.answers_.push_back(std::move(*answer));
        }
        return parsed;
    } catch (const Json::exception& error) {
        return std::unexpected(std::string("the script is not usable JSON: ") + error.what());
    }
}

std::expected<GatewayScript, std::string> GatewayScript::read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return GatewayScript{};
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return parse(bytes.str());
}

GatewayAnswer GatewayScript::answerFor(std::size_t ordinal) const {
    if (answers_.empty()) {
        return GatewayAnswer::success();
    }
    return answers_[std::clamp<std::size_t>(ordinal, 1, answers_.size()) - 1];
}

} // namespace marlet::standins::gateway
