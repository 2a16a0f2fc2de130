#pragma once

#include "ai/CloudConsent.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Json.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace marlet::testing {

// The stand-in `codex` for one test: its script and journal in "<home>/codex-home", which is
// CODEX_HOME, and MARLET_CODEX_EXECUTABLE pointing at it.
class CodexStandIn {
public:
    // The folder is made first, because writing the script does not create it. An empty object is
    // written at the end, so a script file is there even when the test sets none.
    explicit CodexStandIn(const std::filesystem::path& home) : folder_(home / "codex-home") {
        std::filesystem::create_directories(folder_);
        auto& environment = platform::Environment::current();
        environment.set("CODEX_HOME", folder_.string());
        environment.set("MARLET_CODEX_EXECUTABLE", CODEX_STANDIN_PATH);
        // Nothing of the host's is searched.
        environment.set("PATH", (home / "bin").string());
        script(platform::Json::object());
    }

    // Consent is kept in the standard defaults, apart from the folder, and the constructor does
    // not give it: a test that needs it calls this itself.
    static void allowChatGPT() {
        (void)platform::Defaults::standard().set(consentKey(CloudRecipient::openAIChatGPT), true);
    }

    void script(const platform::Json& script) const {
        // Replaces any earlier script. The temporary stream closes at the end of the statement, so
        // the file is complete when this returns.
        std::ofstream(folder_ / "script.json") << script.dump();
    }

    // The journal's events, in order.
    std::vector<platform::Json> journal() const {
        std::vector<platform::Json> events;
        std::ifstream in(folder_ / "journal.jsonl");
        for (std::string line; std::getline(in, line);) {
            events.push_back(platform::Json::parse(line));
        }
        return events;
    }
    std::vector<platform::Json> events(std::string_view name) const {
        std::vector<platform::Json> found;
        for (auto& event : journal()) {
            // An event without an "event" key counts as having an empty name instead of failing
            // the lookup.
            if (event.value("event", "") == name) {
                found.push_back(event);
            }
        }
        return found;
    }
    // Every line the stand-in read, byte for byte without its line feed.
    std::vector<std::string> received() const {
        std::ifstream in(folder_ / "received.log", std::ios::binary);
        std::vector<std::string> lines;
        // Only the line feed is taken off; a carriage return before it stays in the line.
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// One notification line as the app-server writes it.
inline std::string codexLine(const platform::Json& message) {
    return platform::dumpJson(message) + "\n";
}

inline std::string agentDelta(std::string_view itemID, std::string_view delta,
                              std::string_view thread = "thread-1") {
    // `itemID` ties the pieces of one message together: the same one belongs in `agentStarted`, in
    // each delta and in `agentCompleted`.
    return codexLine({{"method", "item/agentMessage/delta"},
                      {"params", {{"threadId", thread}, {"itemId", itemID}, {"delta", delta}}}});
}

inline std::string agentStarted(std::string_view itemID) {
    // The doubled braces matter: a list of key and value pairs becomes an object, while a lone
    // `{"item", ...}` would become an array of two.
    return codexLine(
        {{"method", "item/started"}, {"params", {{"item", {{"type", "agentMessage"}, {"id", itemID}}}}}});
}

// Carries the whole text of the message, where a delta carries one piece.
inline std::string agentCompleted(std::string_view itemID, std::string_view text) {
    return codexLine({{"method", "item/completed"},
                      {"params", {{"item", {{"type", "agentMessage"}, {"id", itemID}, {"text", text}}}}}});
}

inline std::string turnCompleted(std::string_view status = "completed") {
    return codexLine({{"method", "turn/completed"}, {"params", {{"turn", {{"status", status}}}}}});
}

} // namespace marlet::testing
