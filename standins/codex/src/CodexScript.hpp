#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace marlet::standins::codex {

// One write to a standard stream: bytes as they stand, or `count` copies of `fill` then `end`.
struct ScriptedWrite {
    std::string bytes;
    std::size_t count = 0;
    std::string fill;
    std::string end;

    std::string expand() const;
};

// What one run does, read from the script file; every member has a default that plays a signed-in,
// well-behaved app-server.
struct CodexScript {
    // Written at once, before anything is read; `exitAtStart` then ends the run with that status.
    std::vector<ScriptedWrite> stderrAtStart;
    std::vector<ScriptedWrite> stdoutAtStart;
    std::optional<int> exitAtStart;
    bool ignoreTerm = false;
    // A process of our own that keeps the standard streams open for a minute after we end.
    bool grandchild = false;

    // By request id ("1", "2", "5", "3", "4"): the whole reply object (id added), or null for no reply.
    nlohmann::json replies = nlohmann::json::object();
    // By request id: raw writes sent just before the reply.
    nlohmann::json before = nlohmann::json::object();
    // Raw writes after the reply to "turn/start".
    std::vector<ScriptedWrite> turn;
    // After the turn's writes: "read" (until the input ends), "exit" or "hang".
    std::string afterTurn = "read";
    std::optional<int> exitStatus; // of "exit" and `exitAfter`
    // A request id after whose reply (or silence) the run ends at once.
    std::optional<std::string> exitAfter;

    // The sign-in commands, by first argument after "login" ("status", "login" for a bare login,
    // "logout"): {"stdoutBytes" (numbers, written first), "stdout", "stderr", "exit", "hang"}.
    nlohmann::json login = nlohmann::json::object();

    static CodexScript read(const std::string& path);
    static std::vector<ScriptedWrite> writes(const nlohmann::json& list);
};

} // namespace marlet::standins::codex
