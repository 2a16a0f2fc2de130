/*
 * Turns the JSON script into a CodexScript field by field; a missing file, a text that is no JSON
 * object or an absent field leaves the defaults in place. Lists of writes go through writes(), and
 * expand() makes the bytes of one write when it is wanted.
 */
#include "standins/codex/src/CodexScript.hpp"

#include <fstream>
#include <sstream>

namespace marlet::standins::codex {

std::string ScriptedWrite::expand() const {
    // A count of 0 marks a literal write. Otherwise count 3, fill "ab" and end "!" give "abababa"
    // cut to whole copies, that is "ababab!".
    if (count == 0) {
        return bytes;
    }
    std::string out;
    out.reserve(count * fill.size() + end.size());
    for (std::size_t i = 0; i < count; ++i) {
        out += fill;
    }
    return out + end;
}

std::vector<ScriptedWrite> CodexScript::writes(const nlohmann::json& list) {
    std::vector<ScriptedWrite> out;
    if (!list.is_array()) {
        return out;
    }
    // Entries that are neither text nor object are skipped. An object without "count" gets 0 and
    // expands to its empty `bytes`, so it writes nothing.
    for (const auto& item : list) {
        if (item.is_string()) {
            out.push_back({item.get<std::string>(), 0, {}, {}});
        } else if (item.is_object()) {
            out.push_back({{},
                           item.value("count", std::size_t{0}),
                           item.value("fill", std::string("x")),
                           item.value("end", std::string())});
        }
    }
    return out;
}

CodexScript CodexScript::read(const std::string& path) {
    CodexScript script;
    std::ifstream in(path);
    if (!in) {
        return script;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, broken text gives a discarded value, which is not an object and so
    // leads to the defaults.
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!json.is_object()) {
        return script;
    }
    script.stderrAtStart = writes(json.value("stderrAtStart", nlohmann::json::array()));
    script.stdoutAtStart = writes(json.value("stdoutAtStart", nlohmann::json::array()));
    if (json.contains("exitAtStart")) {
        script.exitAtStart = json["exitAtStart"].get<int>();
    }
    script.ignoreTerm = json.value("ignoreTerm", false);
    script.grandchild = json.value("grandchild", false);
    script.replies = json.value("replies", nlohmann::json::object());
    script.before = json.value("before", nlohmann::json::object());
    script.turn = writes(json.value("turn", nlohmann::json::array()));
    script.afterTurn = json.value("afterTurn", std::string("read"));
    if (json.contains("exitStatus")) {
        script.exitStatus = json["exitStatus"].get<int>();
    }
    if (json.contains("exitAfter")) {
        script.exitAfter = json["exitAfter"].get<std::string>();
    }
    script.login = json.value("login", nlohmann::json::object());
    return script;
}

} // namespace marlet::standins::codex
