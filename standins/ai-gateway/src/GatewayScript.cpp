#include "standins/ai-gateway/src/GatewayScript.hpp"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace marlet::standins::gateway {
namespace {

using Json = nlohmann::json;

std::string event(const std::string& name, const Json& data) {
    return "event: " + name + "\ndata: " + data.dump() + "\n\n";
}

} // namespace

ScriptedAnswer gatewaySuccess() {
    ScriptedAnswer answer;
    answer.contentType = "text/event-stream";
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
            auto answer = ScriptedAnswer::parse(entry, "text/event-stream");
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

ScriptedAnswer GatewayScript::answerFor(std::size_t ordinal) const {
    if (answers_.empty()) {
        return gatewaySuccess();
    }
    return answers_[std::clamp<std::size_t>(ordinal, 1, answers_.size()) - 1];
}

} // namespace marlet::standins::gateway
