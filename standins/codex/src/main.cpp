// The stand-in `codex`: "app-server --listen stdio:// ..." plays one app-server exchange, "login
// status", "login" and "logout" play the sign-in commands, each as "$CODEX_HOME/script.json" says.

#include "standins/codex/src/CodexJournal.hpp"
#include "standins/codex/src/CodexScript.hpp"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using marlet::standins::codex::CodexJournal;
using marlet::standins::codex::CodexScript;
using marlet::standins::codex::ScriptedWrite;
using nlohmann::json;

// One write may take fewer bytes than offered, as a pipe often does, so the rest is offered again
// from `done`. An error ends the attempt without a report.
void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

void play(int fd, const std::vector<ScriptedWrite>& writes) {
    for (const auto& write : writes) {
        writeAll(fd, write.expand());
        ::usleep(5000); // separate writes reach the reader as separate reads, mostly
    }
}

// pause returns after a handled signal, hence the loop; the process stays until a signal ends it.
[[noreturn]] void hang() {
    for (;;) {
        ::pause();
    }
}

// Collects names without their values, so the journal does not record what the variables hold.
// Sorting makes the list independent of the order in the environment.
std::vector<std::string> variableNames() {
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        names.emplace_back(*entry, equals ? static_cast<std::size_t>(equals - *entry) : std::strlen(*entry));
    }
    std::ranges::sort(names);
    return names;
}

// An id without a case of its own still gets an empty result, so a client waiting for that reply
// can go on.
json defaultReply(std::int64_t id) {
    switch (id) {
    case 2:
        return {{"result", {{"account", {{"type", "chatgpt"}, {"email", "person@example.com"}}}}}};
    case 5:
        return {{"result", {{"config", json::object()}}}};
    case 3:
        return {{"result", {{"thread", {{"id", "thread-1"}}}}}};
    default:
        return {{"result", json::object()}};
    }
}

json cwdEvent(const json& params) {
    json event = {{"event", "thread/start"}};
    const std::string cwd = params.is_object() ? params.value("cwd", std::string()) : std::string();
    event["cwd"] = cwd;
    struct stat info {};
    // lstat does not follow a symbolic link, so a link to a directory is reported as not being
    // one. If the path cannot be examined, "mode" and "isDirectory" stay absent.
    if (!cwd.empty() && ::lstat(cwd.c_str(), &info) == 0) {
        // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
        // 040700 becomes 0700, which JSON shows as decimal 448.
        event["mode"] = info.st_mode & 07777;
        event["isDirectory"] = S_ISDIR(info.st_mode);
    }
    return event;
}

// Returns the run's exit status, 0 when the input ends. For a request the order is: journal the
// line, play the `before` writes, reply, perhaps exit, then play the turn.
int appServer(const CodexScript& script, const CodexJournal& journal) {
    play(STDERR_FILENO, script.stderrAtStart);
    play(STDOUT_FILENO, script.stdoutAtStart);
    if (script.exitAtStart) {
        return *script.exitAtStart;
    }
    std::string buffer;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            return 0;
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
        // A read can end inside a line or bring several: "a\nb\nc" gives two lines here and leaves
        // "c" in the buffer for the next read.
        for (auto newline = buffer.find('\n'); newline != std::string::npos; newline = buffer.find('\n')) {
            const std::string line = buffer.substr(0, newline);
            buffer.erase(0, newline + 1);
            // Journaled ahead of parsing, so lines that are skipped below are on record too.
            journal.received(line + "\n");
            const json message = json::parse(line, nullptr, false);
            // Messages without an integer id, such as JSON-RPC notifications, get no reply.
            if (!message.is_object() || !message.contains("id") || !message["id"].is_number_integer()) {
                continue;
            }
            const auto id = message["id"].get<std::int64_t>();
            const std::string key = std::to_string(id);
            const std::string method = message.value("method", std::string());
            if (method == "thread/start") {
                journal.record(cwdEvent(message.value("params", json::object())));
            }
            play(STDOUT_FILENO, CodexScript::writes(script.before.value(key, json::array())));
            // A scripted null means silence, while an absent key means the default reply.
            json reply = script.replies.contains(key) ? script.replies[key] : defaultReply(id);
            if (!reply.is_null()) {
                // Set after the reply is chosen, so it also overrides an id written in the script.
                reply["id"] = id;
                writeAll(STDOUT_FILENO, reply.dump() + "\n");
            }
            // An unset `exitAfter` equals no key, so the run then goes on. The check stands
            // outside the reply's branch because silence counts as well.
            if (script.exitAfter == key) {
                return script.exitStatus.value_or(0);
            }
            if (method == "turn/start") {
                play(STDOUT_FILENO, script.turn);
                if (script.afterTurn == "exit") {
                    return script.exitStatus.value_or(0);
                }
                if (script.afterTurn == "hang") {
                    hang();
                }
            }
        }
    }
}

int loginCommand(const json& step) {
    // A command the script does not mention arrives as null and plays a successful, signed-in
    // answer.
    if (!step.is_object()) {
        writeAll(STDOUT_FILENO, "Logged in using ChatGPT\n");
        return 0;
    }
    std::string raw; // bytes that need not be UTF-8
    for (const auto& byte : step.value("stdoutBytes", json::array())) {
        // Each number is one byte: 255 becomes 0xFF, which is never valid in UTF-8 and so could
        // not come from "stdout".
        raw += static_cast<char>(byte.get<int>());
    }
    writeAll(STDOUT_FILENO, raw + step.value("stdout", std::string()));
    writeAll(STDERR_FILENO, step.value("stderr", std::string()));
    // Comes after the output, so a reader has the text while the process stays alive.
    if (step.value("hang", false)) {
        hang();
    }
    return step.value("exit", 0);
}

} // namespace

int main(int argc, char** argv) {
    const char* home = std::getenv("CODEX_HOME");
    const std::string folder = home ? home : ".";
    const CodexScript script = CodexScript::read(folder + "/script.json");
    const CodexJournal journal(folder);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Recorded before the command is examined, so an unknown one leaves its start entry too.
    journal.record(
        {{"event", "start"}, {"arguments", arguments}, {"variables", variableNames()}, {"pid", ::getpid()}});
    // In place before any output, so a reader that has seen some can count on SIGTERM being
    // ignored.
    if (script.ignoreTerm) {
        std::signal(SIGTERM, SIG_IGN);
    }
    if (script.grandchild) {
        if (const pid_t pid = ::fork(); pid == 0) {
            // Holds the inherited streams open for a minute, then goes by itself.
            std::signal(SIGTERM, SIG_IGN);
            // 600 sleeps of 0.1 seconds make the minute.
            for (int i = 0; i < 600; ++i) {
                ::usleep(100000);
            }
            ::_exit(0);
        } else if (pid > 0) {
            // Only the parent comes here; the child leaves through _exit and never plays a
            // command.
            journal.record({{"event", "grandchild"}, {"pid", pid}});
        }
    }
    if (!arguments.empty() && arguments[0] == "app-server") {
        return appServer(script, journal);
    }
    if (arguments.size() >= 2 && arguments[0] == "login" && arguments[1] == "status") {
        return loginCommand(script.login.value("status", json()));
    }
    // Exactly one argument is wanted, so "login" with an unknown second one ends in status 2.
    if (arguments.size() == 1 && (arguments[0] == "login" || arguments[0] == "logout")) {
        return loginCommand(script.login.value(arguments[0], json()));
    }
    writeAll(STDERR_FILENO, "codex stand-in: unknown command\n");
    return 2;
}
