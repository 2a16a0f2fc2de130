/*
 * Runs the speech server program as a child process and judges it from outside: by its exit
 * status, its HTTP answers and what it printed. The fixture writes small model files into a
 * temporary folder, starts the server on a free loopback port and waits until the root path
 * answers. Requests then go to whichever port was stored last, so a second start redirects the
 * posts that follow. A JSON script file, named to the server through its environment, makes it
 * fail or delay on demand. Settings that concern the whole run are written before the start, while
 * faults may be changed between requests. Requests that an HTTP client cannot produce go over a
 * bare socket.
 */
#include "platform/foundation/MultipartBody.hpp"
#include "standins/whisper-server/src/VadModelFile.hpp"
#include "standins/whisper-server/src/WhisperModelFile.hpp"
#include "tests/support/ChildProgram.hpp"
#include "tests/support/FreePort.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/TempFolder.hpp"
#include "tone/ToneModelFile.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneWave.hpp"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace marlet::testing {
namespace {

using Json = nlohmann::json;
using standins::whisper::VadModelFile;
using standins::whisper::WhisperModelFile;
using tone::ToneSpeech;
using tone::ToneWave;
using Fields = std::vector<std::pair<std::string, std::string>>;

// The header needs the size of the sound data in bytes, not the number of samples, so the samples
// are converted first and the header is put in front afterwards.
std::string wavOf(const std::vector<float>& samples, int rate = 16000) {
    const std::string pcm = ToneWave::pcm16(samples);
    return ToneWave::header(static_cast<std::uint32_t>(pcm.size()), rate) + pcm;
}

// Turns text into tones that the server reads back as that text. dropFront cuts samples off the
// beginning and must not exceed the length of the audio, as erasing past the end is undefined. A
// cut of 700 samples at 16000 per second moves everything 43.75 ms earlier.
std::string speech(std::string_view text, size_t dropFront = 0) {
    auto audio = ToneSpeech::encode(text).value();
    audio.erase(audio.begin(), audio.begin() + static_cast<long>(dropFront));
    return wavOf(audio);
}

// 24000 zero samples at the default rate of 16000 make 1.5 s of silence.
const std::string silence = wavOf(std::vector<float>(24000, 0.0f));

using Termination = platform::Process::Termination;

// Carries the reason as well as the number, so a child killed by a signal never compares equal to
// one that exited, even when the numbers agree.
Termination exited(int status) {
    return {Termination::Reason::exit, status};
}

// Does not wait for the server to listen, which suits the runs that are expected to end at once.
// Children within one test are given different output folders, which keeps their output apart.
std::unique_ptr<ChildProgram> whisperServer(std::vector<std::string> arguments,
                                            platform::Environment::Variables environment,
                                            const std::filesystem::path& outputFolder) {
    return std::make_unique<ChildProgram>(WHISPER_SERVER_PATH, std::move(arguments), std::move(environment),
                                          outputFolder);
}

// Polls the root path, as the app's readiness probe does, until it answers or the server ends.
bool waitUntilAnswering(const ChildProgram& server, int port) {
    // The steady clock keeps the limit at 20 s even when the system time is changed during the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    httplib::Client client("127.0.0.1", port);
    // Checking that the child still runs ends the wait early when it quits during its start,
    // instead of using up the whole 20 s.
    while (server.running() && std::chrono::steady_clock::now() < deadline) {
        // A refused connection gives an empty result, which must be tested before its status is
        // read. It is the normal case until the server listens.
        if (const auto answer = client.Get("/"); answer && answer->status == 200) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A client on a bare socket, for requests the HTTP client would not send: a byte at a time, or
// headers whose body never follows.
class RawConnection {
public:
    // A failed connection does not throw. It is kept in connected_, for the caller to check where
    // it matters. Port and address have to be in network byte order.
    explicit RawConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(socket_); }
    // The object owns its descriptor. A copy would close the same number a second time, possibly
    // after it had been given to another socket.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    // The server may have closed the connection already, as it does with the slow clients.
    // MSG_NOSIGNAL turns the SIGPIPE that would end the test program into an ordinary error, which
    // is ignored here.
    void send(std::string_view bytes) const {
        (void)::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    // What the server wrote until the end of its headers or of the connection, waiting at most 20 s.
    std::string head() {
        std::string got;
        char chunk[4096];
        // The search covers everything received so far, because the blank line that ends the
        // headers may be split between two chunks.
        while (got.find("\r\n\r\n") == std::string::npos && readable()) {
            const ssize_t count = ::recv(socket_, chunk, sizeof chunk, 0);
            // Zero is an orderly close and a negative count an error. Both end the reading, and
            // the caller gets whatever came before.
            if (count <= 0) {
                break;
            }
            got.append(chunk, static_cast<std::size_t>(count));
        }
        return got;
    }
    // Whether the server ended the connection (after whatever it wrote) within 20 s.
    bool ended() {
        char chunk[4096];
        while (readable()) {
            // Bytes still on their way, such as an error answer, are read and dropped until the
            // close shows up. A reset connection counts as ended too.
            if (::recv(socket_, chunk, sizeof chunk, 0) <= 0) {
                return true;
            }
        }
        return false;
    }

private:
    bool readable() const {
        pollfd entry{socket_, POLLIN, 0};
        // poll also reports a hang-up or an error, though only POLLIN is asked for. A closed
        // connection therefore counts as readable, and the recv that follows finds out about it.
        // Each call has its own limit of 20000 ms.
        return ::poll(&entry, 1, 20000) > 0;
    }

    int socket_;
    bool connected_ = false;
};

// GoogleTest builds a new fixture for each test, so the folder, the model files and the port are
// not shared between tests.
class WhisperServerTest : public PlatformTest {
protected:
    WhisperServerTest() {
        EXPECT_TRUE(WhisperModelFile{"ggml-tiny.bin"}.write(model));
        EXPECT_TRUE(VadModelFile::write(vad));
        // Serves as a model of the wrong kind: the test of bad command lines offers it to the
        // server, which has to refuse it.
        EXPECT_TRUE(tone::ToneModelFile::parakeet().write(folder.file("parakeet-q8.gguf")));
    }

    // Gives a complete, valid command line. Each option is followed by its value except --vad,
    // which stands alone; the test of bad command lines relies on this layout when it edits the
    // list.
    std::vector<std::string> commandLine(int port, bool gate) const {
        std::vector<std::string> line = {
            "-m", model, "-l", "auto", "--host", "127.0.0.1", "--port", std::to_string(port), "-t", "4"};
        if (gate) {
            line.insert(line.end(), {"--vad", "--vad-model", vad, "--vad-threshold", "0.15",
                                     "--vad-speech-pad-ms", "1000", "--vad-min-speech-duration-ms", "250",
                                     "--vad-min-silence-duration-ms", "400"});
        }
        return line;
    }

    // A running server on a free port, the script file named in its environment.
    std::unique_ptr<ChildProgram> start(bool gate, const std::string& name) {
        // Each start takes a new port and stores it in the fixture, so post() reaches the server
        // started last. An earlier server keeps running as long as the test holds it.
        port = freeLoopbackPort();
        // The script's path is handed over whether or not the file exists yet. Tests may write it
        // before the start, later, or not at all.
        auto server = whisperServer(commandLine(port, gate), {{"MARLET_WHISPER_STANDIN_SCRIPT", script}},
                                    folder.path() / name);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a server that never
        // answers is recorded as a failure and the test goes on.
        EXPECT_TRUE(waitUntilAnswering(*server, port)) << server->standardError();
        return server;
    }

    // Replaces the whole script, so faults from an earlier one do not add up with the new ones.
    void writeScript(const std::string& json) const { folder.write("script.json", json); }

    httplib::Result post(const std::string& wav, const Fields& fields,
                         const std::string& file = "rec.wav") const {
        // The boundary must not occur in the content, or the body would be split in the wrong
        // place.
        platform::MultipartBody body("Boundary-test-0F5E3D2C-1B0A-4987-8654-3210FEDCBA98");
        body.addFile("file", file, "audio/wav", wav);
        for (const auto& [name, value] : fields) {
            body.addField(name, value);
        }
        // A new client for each post means a new connection as well. If no HTTP answer arrives,
        // the result is empty; the crash test counts on that.
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(30);
        return client.Post("/inference", body.bytes(), body.contentType());
    }

    Json verbose(const std::string& wav, Fields fields = {}) const {
        // The fields are taken by value, so the insertion leaves the caller's list alone. Callers
        // leave out response_format, since it would otherwise be sent twice.
        fields.insert(fields.begin(), {"response_format", "verbose_json"});
        const auto answer = post(wav, fields);
        EXPECT_TRUE(answer && answer->status == 200);
        // Parsing without exceptions turns a malformed body into a discarded value, so the checks
        // in the caller fail instead of the test being thrown out of.
        return answer ? Json::parse(answer->body, nullptr, false) : Json();
    }

    // Members are initialised in the order of their declaration. The folder has to come before the
    // paths made from it, and all of them exist before the constructor's body writes the models.
    TempFolder folder{"whisper-server"};
    const std::string model = folder.file("ggml-tiny.bin");
    const std::string vad = folder.file("ggml-silero-v6.2.0.bin");
    const std::string script = folder.file("script.json");
    int port = 0;
};

TEST_F(WhisperServerTest, RefusesBadCommandLinesAndModelFiles) {
    port = freeLoopbackPort();
    // Starts from the full valid line and changes just the named options, so each case has a
    // single thing wrong. An empty value removes the option together with its value: {"--port",
    // ""} drops both "--port" and the number. Any other value replaces the element after the
    // option. The option must be in the line, because the result of find is used unchecked.
    auto with = [&](std::vector<std::pair<std::string, std::string>> changes) {
        auto line = commandLine(port, true);
        for (const auto& [option, value] : changes) {
            const auto at = std::find(line.begin(), line.end(), option);
            if (value.empty()) {
                line.erase(at, at + (option == "--vad" ? 1 : 2));
            } else {
                *(at + 1) = value;
            }
        }
        return line;
    };
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    // The exit status tells the stage that failed: 2 for the command line, 3 for a model file that
    // is missing or of the wrong kind, and 4, checked after the loop, for a port that cannot be
    // used.
    const Case cases[] = {
        {"nothing", {}, 2, "no model: -m is required"},
        {"an unknown option",
         [&] {
             auto l = with({});
             l.push_back("--translate");
             return l;
         }(),
         2, "unknown option --translate"},
        {"no port", with({{"--port", ""}}), 2, "--port must be a port number"},
        {"a port out of range", with({{"--port", "70000"}}), 2, "--port must be a port number"},
        {"no threads", with({{"-t", "0"}}), 2, "-t must be a thread count"},
        {"a host that is not loopback", with({{"--host", "0.0.0.0"}}), 2,
         "--host must be a loopback address"},
        {"a gate without weights", with({{"--vad-model", ""}}), 2, "--vad needs --vad-model"},
        {"a threshold above 1", with({{"--vad-threshold", "1.5"}}), 2,
         "--vad-threshold must lie from 0 to 1"},
        {"a missing model", with({{"-m", folder.file("ggml-large-v3-turbo.bin")}}), 3,
         "failed to load the model"},
        {"a folder for a model", with({{"-m", folder.path().string()}}), 3, "not a regular file"},
        {"the gate's weights as the model", with({{"-m", vad}}), 3, "is not a Whisper model"},
        {"a speech-library model", with({{"-m", folder.file("parakeet-q8.gguf")}}), 3,
         "is not a Whisper model"},
        {"missing gate weights", with({{"--vad-model", folder.file("none.bin")}}), 3,
         "failed to load the VAD model"},
        {"a Whisper model as the gate's weights", with({{"--vad-model", model}}), 3,
         "is not a voice activity model"},
    };
    int run = 0;
    for (const Case& c : cases) {
        const auto server = whisperServer(c.arguments, {}, folder.path() / ("run-" + std::to_string(++run)));
        // Waiting for the exit comes first, so that the error output is complete when it is
        // searched.
        EXPECT_EQ(server->waitForExit(), exited(c.status)) << c.what;
        EXPECT_NE(server->standardError().find(c.message), std::string::npos)
            << c.what << ": " << server->standardError();
    }

    // A taken port.
    const auto first = start(false, "first");
    // start() has put its port into the fixture, and the first server lives until the test ends,
    // so the same command line must run into the taken port.
    const auto second = whisperServer(commandLine(port, false), {}, folder.path() / "second");
    EXPECT_EQ(second->waitForExit(), exited(4));
    EXPECT_NE(second->standardError().find("cannot listen on 127.0.0.1:" + std::to_string(port)),
              std::string::npos);
}

TEST_F(WhisperServerTest, AnswersTextAndVerboseJsonWithFrameExactWordTimesUntilSigterm) {
    auto server = start(true, "server");

    const auto text =
        post(speech("Hello, world!\nСекунда"), {{"response_format", "text"}, {"temperature", "0"}});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->status, 200);
    EXPECT_EQ(text->body, "Hello, world! سهكؤندا");

    // "Hi there" on frames 2-3 and 5-9; the crop begins 700 samples into the recording.
    const Json answer = verbose(speech("Hi there\nyes", 700), {{"language", "auto"}});
    EXPECT_EQ(answer["task"], "transcribe");
    EXPECT_EQ(answer["language"], "english");
    EXPECT_EQ(answer["detected_language"], "en");
    EXPECT_EQ(answer["detected_language_probability"], 0.98);
    EXPECT_EQ(answer["text"], " Hi there yes");
    ASSERT_EQ(answer["segments"].size(), 2u);
    const Json& first = answer["segments"][0];
    EXPECT_EQ(first["id"], 0);
    EXPECT_EQ(first["text"], " Hi there");
    EXPECT_EQ(first["no_speech_prob"], 0.02);
    ASSERT_EQ(first["words"].size(), 2u);
    // 700 / 16000 is 0.04375 s. Times are counted from the start of the cropped recording, so "
    // there" runs from 0.4 - 0.04375 = 0.35625 s to 0.8 - 0.04375 = 0.75625 s, without rounding to
    // whole frames.
    const double shift = 700 / 16000.0;
    EXPECT_EQ(first["words"][1]["word"], " there");
    EXPECT_DOUBLE_EQ(first["words"][1]["start"].get<double>(), 5 * 0.08 - shift);
    EXPECT_DOUBLE_EQ(first["words"][1]["end"].get<double>(), 10 * 0.08 - shift);
    EXPECT_DOUBLE_EQ(first["start"].get<double>(), 2 * 0.08 - shift);
    EXPECT_EQ(answer["segments"][1]["id"], 1);
    // Frames of 1280 samples: two before the text, eight for "Hi there", six between the lines,
    // three for "yes" and two at the end. That is 21 * 1280 - 700 = 26180 samples, or 1.63625 s.
    const double samples = (2 + 8 + 6 + 3 + 2) * 1280 - 700;
    EXPECT_DOUBLE_EQ(answer["duration"].get<double>(), samples / 16000);

    // The silence gate leaves silence without text.
    const Json quiet = verbose(silence);
    EXPECT_EQ(quiet["text"], "");
    EXPECT_TRUE(quiet["segments"].empty());

    httplib::Client client("127.0.0.1", port);
    EXPECT_EQ(client.Post("/inference", "plain", "text/plain")->status, 400);
    EXPECT_EQ(post("RIFF....WAVEjunk", {{"response_format", "text"}})->status, 400);
    EXPECT_EQ(post(silence, {{"response_format", "srt"}})->status, 400);
    // A post without response_format is refused like one with an unsupported value; there is no
    // default format.
    EXPECT_EQ(post(silence, {})->status, 400);
    // The path exists for POST alone, and another method gets 404, the same as an unknown path.
    EXPECT_EQ(client.Get("/inference")->status, 404);
    EXPECT_EQ(client.Post("/load", "", "text/plain")->status, 404);

    ::kill(server->process()->processIdentifier(), SIGTERM);
    // A requested stop counts as success. The log is read after the exit, when nothing more can be
    // added to it.
    EXPECT_EQ(server->waitForExit(), exited(0));
    const std::string log = server->standardOutput();
    EXPECT_NE(log.find("processing rec.wav ("), std::string::npos) << log;
    EXPECT_NE(log.find("bad request: response_format must be text or verbose_json"), std::string::npos)
        << log;
    EXPECT_NE(log.find("silence gate on (" + vad + ")"), std::string::npos) << log;
}

TEST_F(WhisperServerTest, FaultScriptIsReadForEveryRequest) {
    // This one server answers all the rows below. Their differing results show that a rewritten
    // script takes effect without a restart.
    auto server = start(false, "server");
    const std::string hello = speech("Hello world");
    const std::string mixed = speech("hello big world\nмир");
    struct Row {
        const char* script;
        std::string wav;
        int status;
        std::string body; // the text answer
    };
    // A loopWord of 4 adds four more copies of the last word, so "world" appears five times. A
    // fault whose "when" does not match the request leaves the answer alone. A status given as a
    // string makes the script unusable, which is answered with 500 rather than ignored.
    const Row rows[] = {
        {R"({"faults": [{"status": 503}]})", hello, 503, "stand-in fault\n"},
        {R"({"faults": [{"body": ""}]})", hello, 200, ""},
        {R"({"faults": [{"delayMs": 30}]})", hello, 200, "Hello world"},
        {R"({"faults": []})", silence, 200, ""},
        {R"({"faults": [{"silenceText": "Thank you."}]})", silence, 200, "Thank you."},
        {R"({"faults": [{"silenceText": "Субтитры сделал Иван Петров"}]})", silence, 200,
         "Субтитры сделал Иван Петров"},
        {R"({"faults": [{"loopWord": 4}]})", hello, 200, "Hello world world world world world"},
        {R"({"faults": [{"mixedFirstPass": "drop"}]})", mixed, 200, "hello big world"},
        {R"({"faults": [{"mixedFirstPass": "otherScript"}]})", mixed, 200, "hello big world mir"},
        {R"({"faults": [{"when": {"file": "other.wav"}, "status": 500}]})", hello, 200, "Hello world"},
        {R"({"faults": [{"when": {"fields": {"response_format": "text"}}, "status": 502}]})", hello, 502,
         "stand-in fault\n"},
        {R"({"faults": [{"status": "503"}]})", hello, 500, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        writeScript(row.script);
        const auto answer = post(row.wav, {{"response_format", "text"}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, row.status);
        // For the unusable script the body is not compared; its reason is looked up in the log at
        // the end of the test.
        if (row.status != 500) {
            EXPECT_EQ(answer->body, row.body);
        }
    }

    writeScript(
        R"({"faults": [{"noSpeechProb": 0.9, "languageProbability": 0.4, "wordProbability": 0.03}]})");
    const Json unsure = verbose(hello);
    EXPECT_EQ(unsure["segments"][0]["no_speech_prob"], 0.9);
    EXPECT_EQ(unsure["detected_language_probability"], 0.4);
    // The scripted language probability has to appear in both places, the single value and the
    // table by language.
    EXPECT_EQ(unsure["language_probabilities"]["en"], 0.4);
    EXPECT_EQ(unsure["segments"][0]["words"][1]["probability"], 0.03);

    // The second crop request of the server's life fails; the others do not.
    writeScript(R"({"faults": [{"when": {"fields": {"translate": "false"}, "request": 2}, "status": 500}]})");
    const Fields crop = {{"response_format", "verbose_json"}, {"translate", "false"}, {"language", "auto"}};
    // The counter advances for requests that match the fields: the first crop is 1, the text
    // request does not count, the second crop is 2 and fails, the third is 3 and passes. Nothing
    // posted earlier in this test had a translate field.
    EXPECT_EQ(post(hello, crop)->status, 200);
    EXPECT_EQ(post(hello, {{"response_format", "text"}})->status, 200);
    EXPECT_EQ(post(hello, crop)->status, 500);
    EXPECT_EQ(post(hello, crop)->status, 200);
    const std::string log = server->standardOutput();
    EXPECT_NE(log.find("fault script: answering after 30 ms"), std::string::npos) << log;
    EXPECT_NE(log.find("fault script unusable: " + script + ": status must be"), std::string::npos) << log;
}

TEST_F(WhisperServerTest, DiesBySegmentationFaultOnTheScriptedRequestAfterNamingItsFile) {
    writeScript(R"({"listenDelayMs": 200, "faults": [{"when": {"request": 2}, "crash": true}]})");
    auto server = start(false, "server");
    // This is request 1. The readiness polls of the root path are not counted, otherwise the crash
    // would come too early.
    EXPECT_EQ(post(speech("one"), {{"response_format", "text"}}, "warmup.wav")->body, "one");
    // The process dies before it answers, so the result is empty rather than an error status.
    EXPECT_FALSE(post(speech("two"), {{"response_format", "text"}}, "second.wav"));
    EXPECT_EQ(server->waitForExit(), (Termination{Termination::Reason::uncaughtSignal, SIGSEGV}));
    const std::string log = server->standardOutput();
    EXPECT_NE(log.find("fault script: listening only after 200 ms"), std::string::npos) << log;
    // A process killed by a signal does not flush its buffers, so finding this line shows that it
    // was written out before the crash.
    EXPECT_NE(log.find("processing second.wav ("), std::string::npos) << log;
    EXPECT_NE(log.find("fault script: SIGSEGV on this request"), std::string::npos) << log;
}

TEST_F(WhisperServerTest, ClientsThatSendSlowlyAreCutAtTheRequestDeadline) {
    writeScript(R"({"requestDeadlineMs": 300})");
    auto server = start(false, "server");
    // More slow clients than the server has threads, each sending its request a byte at a time and
    // never finishing its body.
    std::vector<std::unique_ptr<RawConnection>> slow;
    // hardware_concurrency may return 0, in which case the 8 applies. Four cores give 10 clients
    // and sixteen give 18.
    for (unsigned i = 0; i < std::max(8u, std::thread::hardware_concurrency()) + 2; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port));
        // This has to stay ahead of the thread: leaving the test while a std::thread is still
        // joinable would terminate the program.
        ASSERT_TRUE(slow.back()->connected());
    }
    std::atomic<bool> answered = false;
    std::thread trickle([&] {
        const std::string head =
            "POST /inference HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000000\r\n\r\n";
        // One byte goes to each client about every 20 ms. Within the 300 ms deadline that is some
        // fifteen bytes, so the cut comes while the headers are still incomplete.
        for (std::size_t at = 0; !answered; ++at) {
            for (const auto& client : slow) {
                client->send(at < head.size() ? head.substr(at, 1) : "x");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto answer = post(speech("Hello world"), {{"response_format", "text"}});
    answered = true;
    // The thread is stopped and joined before the next ASSERT, which may return from the test. It
    // also uses the slow clients, which must outlive it.
    trickle.join();
    ASSERT_TRUE(answer) << "the slow clients held every thread";
    EXPECT_EQ(answer->body, "Hello world");
    for (const auto& client : slow) {
        EXPECT_TRUE(client->ended());
    }
    EXPECT_NE(server->standardOutput().find("request cut: headers and body did not arrive within 300 ms"),
              std::string::npos)
        << server->standardOutput();
}

TEST_F(WhisperServerTest, BodiesMustDeclareALengthWithinTheLimit) {
    const std::size_t limit = 64 * 1024 * 1024;
    auto server = start(false, "default-limit");
    struct Row {
        const char* what;
        std::string method;
        std::string headers;
        std::string status;
    };
    // "Expect: 100-continue" makes the server decide from the headers alone, so no 64 MiB have to
    // be sent. A length of 67108864 is invited to continue, and 67108865 gets 413. Without a
    // declared length the answer is 411, whatever the method.
    const Row rows[] = {
        {"a body at the limit", "POST",
         "Content-Length: " + std::to_string(limit) + "\r\nExpect: 100-continue\r\n",
         "HTTP/1.1 100 Continue"},
        {"a byte beyond it", "POST",
         "Content-Length: " + std::to_string(limit + 1) + "\r\nExpect: 100-continue\r\n", "HTTP/1.1 413 "},
        {"a body in chunks", "POST", "Transfer-Encoding: chunked\r\n", "HTTP/1.1 411 "},
        {"no length at all", "POST", "", "HTTP/1.1 411 "},
        {"a delete with no length", "DELETE", "", "HTTP/1.1 411 "},
    };
    for (const Row& row : rows) {
        RawConnection client(port);
        client.send(row.method + " /inference HTTP/1.1\r\nHost: 127.0.0.1\r\n" + row.headers + "\r\n");
        // The interim 100 answer also ends with a blank line, so head() returns it without waiting
        // for a final one.
        EXPECT_TRUE(client.head().starts_with(row.status)) << row.what;
    }

    writeScript(R"({"bodyLimitBytes": 200000})");
    // The limit is in the script before this start. The port now belongs to the new server, so
    // both posts below meet the limit of 200000.
    auto small = start(false, "small-limit");
    const std::string hello = speech("Hello");
    // Leaves 10000 bytes for the multipart headers and the other field, so the first post stays
    // within the limit as a whole.
    ASSERT_LT(hello.size(), 190000u);
    const auto within = post(hello, {{"response_format", "text"}});
    ASSERT_TRUE(within);
    EXPECT_EQ(within->body, "Hello");
    const auto beyond = post(hello + std::string(200000, '\0'), {{"response_format", "text"}});
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->status, 413);
}

TEST_F(WhisperServerTest, FieldsAreCheckedAndQuotedBeforeTheyReachTheLog) {
    auto server = start(false, "server");
    const std::string hello = speech("Hello");
    const std::string flood = "\x1b[2J" + std::string(20000, 'x');
    const auto refused = post(hello, {{"response_format", "text"}, {"language", flood}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    // The quotation keeps 64 bytes of the value: the 4 of the escape sequence, with its first byte
    // written visibly as \x1b, and 60 of the x. The size given is that of the full value, 4 +
    // 20000.
    EXPECT_EQ(refused->body, "language must be auto or a language code, not \"\\x1b[2J" +
                                 std::string(60, 'x') + "... (20004 bytes)\"\n");
    for (const std::string language : {"auto", "ru", "haw"}) {
        EXPECT_EQ(post(hello, {{"response_format", "text"}, {"language", language}})->status, 200)
            << language;
    }
    EXPECT_EQ(post(hello, {{"response_format", "text"}, {"language", "RU"}})->status, 400);
    // A file name with control characters is accepted, unlike such a language; it is made visible
    // where it is logged.
    EXPECT_EQ(post(hello, {{"response_format", "text"}}, "a\x1b]0;title\x07.wav")->status, 200);
    EXPECT_EQ(post(hello, {{"response_format", "srt\x1b[31m"}})->status, 400);

    ::kill(server->process()->processIdentifier(), SIGTERM);
    EXPECT_EQ(server->waitForExit(), exited(0));
    const std::string log = server->standardOutput();
    EXPECT_NE(log.find("processing a\\x1b]0;title\\x07.wav ("), std::string::npos) << log;
    EXPECT_NE(log.find("not \"srt\\x1b[31m\""), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << "no escape sequence reaches the log raw";
    // Walks the finished lines of the log. The limit of 400 bytes would be broken if the 20004
    // bytes of the language field were logged in full.
    for (std::size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LT(end - start, 400u) << log.substr(start, 120);
    }
}

} // namespace
} // namespace marlet::testing
