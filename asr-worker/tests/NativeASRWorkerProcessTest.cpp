// The real worker executable, started with its exact arguments. These tests wait on a process in
// real time; the waits are bounded generously and say nothing about speed.

#include "WorkerTestSupport.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/runtime/Platform.hpp"
#include "tests/support/JsonLines.hpp"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace marlet;
using namespace marlet::testing;
using platform::Process;

namespace {

constexpr double patience = 30; // seconds of real time before a test gives up

// Runs one worker with its input and output on pipes, and makes sure it is gone when the test
// ends. Error output is dropped unless the test passes another target.
class WorkerProcess {
public:
    explicit WorkerProcess(std::vector<std::string> arguments,
                           Process::Stdio error = Process::Stdio::nullDevice()) {
        auto launched =
            Process::launch({workerPath(), std::move(arguments), platform::Environment::current().all(),
                             std::nullopt, Process::Stdio::pipe(), Process::Stdio::pipe(), std::move(error)});
        EXPECT_TRUE(launched) << launched.error().message();
        launched_ = std::move(*launched);
    }
    ~WorkerProcess() {
        // A test that stopped early can leave the worker running. Killing it first keeps the wait
        // from hanging, and the wait collects the process so that no zombie remains.
        if (launched_.process && launched_.process->isRunning()) {
            launched_.process->kill();
        }
        if (launched_.process) {
            launched_.process->waitUntilExit();
        }
    }

    static std::vector<std::string> parakeet() {
        return {"--native-asr-worker",
                "--library",
                parakeetLibraryPath(),
                "--model",
                parakeetModelPath(),
                "--engine",
                "parakeet"};
    }

    // A failed write is ignored, since the worker may have stopped reading by then; the tests
    // judge its events and exit status.
    void sendLine(const std::string& line) { std::ignore = launched_.input.write(line + "\n"); }
    void send(const Json& command) { sendLine(command.dump()); }
    void closeInput() { launched_.input.close(); }
    void closeOutput() { launched_.output.close(); }
    platform::FileHandle& errorOutput() { return launched_.error; }

    // The next event, or none at the end of the output.
    std::optional<Json> next() {
        // A timeout is recorded as a failure but returned like the end of the output, so loops
        // over the events still finish.
        auto event = lines_.next();
        if (lines_.end() == JsonLines::End::timedOut) {
            ADD_FAILURE() << "no event in time";
        }
        return event;
    }
    // Events until one of `type` (included).
    std::vector<Json> until(const std::string& type) {
        // If the output ends first, the list lacks the wanted type, so the caller has to check its
        // last event.
        std::vector<Json> events;
        while (auto event = next()) {
            events.push_back(*event);
            if ((*event)["type"] == type) {
                break;
            }
        }
        return events;
    }
    std::optional<Process::Termination> exit() { return launched_.process->waitUntilExit(patience); }

private:
    Process::Launched launched_;
    // Declared after `launched_`, whose output handle it is given. Both exist before the
    // constructor body moves the launched handles in.
    JsonLines lines_{launched_.output, patience};
};

const Process::Termination exited0{Process::Termination::Reason::exit, 0};

Process::Termination exited(int status) {
    return {Process::Termination::Reason::exit, status};
}

class NativeASRWorkerProcessTest : public ::testing::Test {
protected:
    platform::Platform platform{std::make_shared<platform::SystemClock>()};
    TempFolder folder;
};

} // namespace

TEST_F(NativeASRWorkerProcessTest, StreamsACaptureWrittenInPiecesAndAnswersFinish) {
    const auto capture = ToneCapture::of("This capture grows while the worker reads it, word by word.\n"
                                         "Partials follow it; the final carries every character.");
    const std::string path = folder.file("capture.wav");
    const std::string file = capture.file();
    // The file starts with the 44-byte header alone, so the session opens a capture that holds no
    // sound yet.
    writeFile(path, file.substr(0, 44));

    WorkerProcess worker(WorkerProcess::parakeet());
    ASSERT_EQ(worker.next(), (Json{{"type", "ready"}}));
    worker.send(Json{{"op", "start"}, {"id", "live"}, {"path", path}, {"language", "en"}});
    std::thread writer([&] {
        // The odd piece size splits two-byte samples between appends, so the worker can meet a
        // file that ends in the middle of a sample.
        for (size_t at = 44; at < file.size(); at += 3201) {
            appendFile(path, file.substr(at, 3201));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::vector<Json> partials;
    // Waiting for half of the text shows that partials arrive before the finish is sent, not just
    // in answer to it.
    while (partials.empty() || partials.back()["text"].get<std::string>().size() < capture.text.size() / 2) {
        const auto event = worker.next();
        ASSERT_TRUE(event);
        ASSERT_EQ((*event)["type"], "partial") << event->dump();
        partials.push_back(*event);
    }
    // The finish names the full length and digest, so the whole capture has to be written before
    // it is sent.
    writer.join();
    worker.send(
        Json{{"op", "finish"}, {"id", "live"}, {"bytes", capture.bytes()}, {"sha256", capture.sha256()}});
    // Partials can still arrive between the finish and the final; they join the earlier ones so
    // that the order check covers both.
    auto events = worker.until("final");
    ASSERT_FALSE(events.empty());
    const Json final = events.back();
    events.pop_back();
    partials.insert(partials.end(), events.begin(), events.end());
    for (size_t i = 1; i < partials.size(); ++i) {
        // Bytes and text must both grow strictly, so a repeated or shortened hypothesis fails.
        EXPECT_GT(partials[i]["bytes"], partials[i - 1]["bytes"]);
        EXPECT_GT(partials[i]["text"].get<std::string>().size(),
                  partials[i - 1]["text"].get<std::string>().size());
    }
    EXPECT_EQ(final["text"], capture.text);
    EXPECT_EQ(final["bytes"], capture.bytes());
    EXPECT_EQ(final["sha256"], capture.sha256());
    worker.closeInput();
    EXPECT_EQ(worker.exit(), exited0);
}

TEST_F(NativeASRWorkerProcessTest, FinishRefusalsAndARemovedCapture) {
    const auto capture = ToneCapture::of("refused in every way");
    const std::string path = folder.file("capture.wav");
    writeFile(path, capture.file());
    // The digest keeps its value and changes only its spelling; the comparison is exact and
    // refuses it.
    std::string upper = capture.sha256();
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    const std::int64_t n = capture.bytes();

    WorkerProcess worker(WorkerProcess::parakeet());
    ASSERT_EQ(worker.next(), (Json{{"type", "ready"}}));
    struct Case {
        const char* name;
        Json bytes;
        std::string sha256;
        const char* reason;
    };
    // Samples are two bytes, so an odd length is refused. The two-byte length comes with its right
    // digest, which leaves the length itself as the reason, and n + 2 lies past the end of the
    // file. One worker serves all four cases, which shows that a failed session does not end the
    // process.
    for (const Case& c : {Case{"odd", n - 1, capture.sha256(), "invalid-final-size"},
                          Case{"short", 2, capture.sha256Of(0, 2), "final-trim-requires-fallback"},
                          Case{"long", n + 2, capture.sha256(), "final-audio-incomplete"},
                          Case{"upper-case digest", n, upper, "final-audio-mismatch"}}) {
        SCOPED_TRACE(c.name);
        worker.send(Json{{"op", "start"}, {"id", c.name}, {"path", path}, {"language", "auto"}});
        worker.send(Json{{"op", "finish"}, {"id", c.name}, {"bytes", c.bytes}, {"sha256", c.sha256}});
        const auto events = worker.until("error");
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), (Json{{"type", "error"}, {"id", c.name}, {"reason", c.reason}}));
    }

    const std::string doomed = folder.file("doomed.wav");
    writeFile(doomed, capture.file(2000));
    worker.send(Json{{"op", "start"}, {"id", "doomed"}, {"path", doomed}, {"language", "auto"}});
    worker.sendLine(R"({"op":"cancel","id":"nobody"})"); // answered after the start, so the file is open
    // The capture has to be short enough that no partial comes before this answer.
    ASSERT_EQ(worker.next(), (Json{{"type", "error"}, {"id", "nobody"}, {"reason", "unknown-session"}}));
    // A file that is already open stays readable after its name is gone, so reading alone would
    // not reveal the removal. The worker has to report it without a further command.
    std::filesystem::remove(doomed);
    EXPECT_EQ(worker.until("error").back(),
              (Json{{"type", "error"}, {"id", "doomed"}, {"reason", "capture-replaced-or-removed"}}));
    worker.closeInput();
    EXPECT_EQ(worker.exit(), exited0);
}

TEST_F(NativeASRWorkerProcessTest, AnOverlongLineEndsTheInputAndTheOpenSessionWithoutAFinal) {
    const auto capture = ToneCapture::of("never finished");
    const std::string path = folder.file("capture.wav");
    writeFile(path, capture.file());
    WorkerProcess worker(WorkerProcess::parakeet());
    worker.send(Json{{"op", "start"}, {"id", "s"}, {"path", path}, {"language", "en"}});
    // The line without fillers is 24 bytes, so this one is 65537 bytes long, one over the limit.
    // Reading stops there, and the finish sent after it has no effect.
    worker.sendLine(R"({"op":"cancel","pad":")" + std::string(65537 - 24, 'x') + R"("})");
    worker.send(
        Json{{"op", "finish"}, {"id", "s"}, {"bytes", capture.bytes()}, {"sha256", capture.sha256()}});
    std::vector<Json> events;
    // The input stays open here, so the loop can end well only if the worker closes its output by
    // itself.
    while (auto event = worker.next()) {
        events.push_back(*event);
    }
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), (Json{{"type", "ready"}}));
    // The open session is dropped silently: partials may appear, but no final and no error.
    for (const auto& event : events) {
        EXPECT_NE(event["type"], "final");
        EXPECT_NE(event["type"], "error");
    }
    EXPECT_EQ(worker.exit(), exited0);
}

TEST_F(NativeASRWorkerProcessTest, AClosedProtocolPipeDoesNotKillTheWorker) {
    WorkerProcess worker(WorkerProcess::parakeet());
    ASSERT_EQ(worker.next(), (Json{{"type", "ready"}}));
    // Writing to a pipe without a reader raises SIGPIPE, which ends a process by default; exit
    // status 0 shows that the worker survives it.
    worker.closeOutput();
    for (int i = 0; i < 50; ++i) {
        worker.sendLine(R"({"op":"cancel"})"); // each answer meets a pipe without a reader
    }
    worker.closeInput();
    EXPECT_EQ(worker.exit(), exited0);
}

TEST_F(NativeASRWorkerProcessTest, ArgumentsAndStartUpFailures) {
    TempFolder files;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::optional<Json> event;
        int status;
    };
    const std::string lib = parakeetLibraryPath();
    const std::string model = parakeetModelPath();
    const Json invalid{{"type", "error"}, {"reason", "invalid-arguments"}};
    const auto failed = [](const char* reason) { return Json{{"type", "error"}, {"reason", reason}}; };
    // Status 2 goes with refused arguments, 1 with a library or model that fails to load, and 0
    // with a normal run. The wrong model kind gives the Nemotron engine a Parakeet model, which
    // fails at creation and not at the argument check.
    const Case cases[] = {
        {"relative library",
         {"--native-asr-worker", "--library", "lib.so", "--model", model, "--engine", "parakeet"},
         invalid,
         2},
        {"no model", {"--native-asr-worker", "--library", lib, "--engine", "parakeet"}, invalid, 2},
        {"unknown engine",
         {"--native-asr-worker", "--library", lib, "--model", model, "--engine", "whisper"},
         invalid,
         2},
        {"engine without value",
         {"--library", lib, "--model", model, "--native-asr-worker", "--engine"},
         invalid,
         2},
        {"library missing",
         {"--native-asr-worker", "--library", "/nonexistent.so", "--model", model, "--engine", "parakeet"},
         failed("native-runtime-load-failed"),
         1},
        {"model missing",
         {"--native-asr-worker", "--library", lib, "--model", files.file("none.gguf"), "--engine",
          "parakeet"},
         failed("parakeet-create-failed"),
         1},
        {"wrong model kind",
         {"--native-asr-worker", "--library", speechLibraryPath(), "--model", model, "--engine", "nemotron"},
         failed("nemotron-create-failed"),
         1},
        {"options in any order",
         {"--engine", "nemotron", "--model", nemotronModelPath(), "--library", speechLibraryPath(),
          "--native-asr-worker"},
         Json{{"type", "ready"}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerProcess worker(c.arguments);
        // With the input closed at once, a worker that starts well reports ready and exits instead
        // of waiting for commands.
        worker.closeInput();
        EXPECT_EQ(worker.next(), c.event);
        EXPECT_EQ(worker.next(), std::nullopt) << "nothing after it";
        EXPECT_EQ(worker.exit(), exited(c.status));
    }

    // Without a mode the message goes to the error output, so this run needs a pipe there. Waiting
    // before reading works because the short message fits the pipe's buffer.
    WorkerProcess noMode({"--runtime", "/tmp"}, Process::Stdio::pipe());
    EXPECT_EQ(noMode.exit(), exited(2));
    EXPECT_EQ(noMode.errorOutput().readToEnd().value_or(""),
              "MarletNativeASRWorker: no child mode requested\n");
}

TEST_F(NativeASRWorkerProcessTest, ShaderWarmUpChild) {
    const std::string runtime = nativePilotFolder();
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
    };
    // Status 2 means unusable arguments, 3 a runtime folder whose libraries cannot be used, and 4
    // that there is no device. The last two cases show that neither the order nor a trailing slash
    // matters.
    const Case cases[] = {
        {"mode alone", {"--warm-metal-shaders"}, 2},
        {"runtime without folder", {"--warm-metal-shaders", "--runtime"}, 2},
        {"relative folder", {"--warm-metal-shaders", "--runtime", "Frameworks"}, 2},
        {"folder without the libraries", {"--warm-metal-shaders", "--runtime", "/nonexistent"}, 3},
        {"Metal library lacks a symbol",
         {"--warm-metal-shaders", "--runtime", missingSymbolRuntimeFolder()},
         3},
        {"no device", {"--warm-metal-shaders", "--runtime", noDeviceRuntimeFolder()}, 4},
        {"order reversed", {"--runtime", runtime, "--warm-metal-shaders"}, 0},
        {"folder with a trailing slash", {"--warm-metal-shaders", "--runtime", runtime + "/"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty environment shows that the child works from its arguments alone.
        auto launched = Process::launch({workerPath(),
                                         c.arguments,
                                         {},
                                         std::nullopt,
                                         Process::Stdio::nullDevice(),
                                         Process::Stdio::pipe(),
                                         Process::Stdio::pipe()});
        ASSERT_TRUE(launched);
        // The output is read to its end before the wait, since a child blocked on a full pipe
        // would not exit. The "?" keeps a failed read from passing as empty output.
        const std::string out = launched->output.readToEnd().value_or("?");
        EXPECT_EQ(launched->error.readToEnd().value_or("?"), "");
        EXPECT_EQ(launched->process->waitUntilExit(patience), exited(c.status));
        if (c.status == 0) {
            EXPECT_FALSE(out.empty());
            // A successful run prints digits only, without even a line feed.
            EXPECT_EQ(out.find_first_not_of("0123456789"), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, "");
        }
    }
}
