/*
 * Drives the worker's command loop one turn at a time: a JSON command, or none, goes into serve(),
 * and the events it wrote are read back from a pipe and compared. One group of tests uses a
 * scripted back end to force results and exceptions, the others load the Parakeet or Nemotron back
 * end and feed it tone captures whose text is known. State carries over between the calls of a
 * test, so the order of commands matters: a session or draft opened by one send() is what the next
 * one meets.
 */
#include "NativeASRWorker.hpp"

#include "NativeASRNemotronBackend.hpp"
#include "NativeASRParakeetBackend.hpp"
#include "NativeASRWorkerFailure.hpp"
#include "WorkerTestSupport.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tone/ToneWave.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace marlet;
using namespace marlet::testing;

namespace {

// A back end whose stream answers what the test scripts.
class ScriptedBackend final : public NativeASRBackend {
public:
    // The streams look these up at each call, so a test can swap the script between sessions
    // without building a new worker. Both must be set before audio is pushed or a session
    // finishes, because calling an empty std::function throws.
    std::function<std::optional<NativeASRBackendResult>()> onPush;
    std::function<std::optional<NativeASRBackendResult>()> onFinish;

    const std::set<std::string>& supportedLanguages() const override {
        static const std::set<std::string> languages{"en"};
        return languages;
    }
    void warmUp() override {}
    std::unique_ptr<NativeASRStream> makeStream(const std::string&) override {
        struct Stream final : NativeASRStream {
            // A reference and not a copy, so the stream sees later changes to the scripts. The
            // back end must therefore outlive its streams.
            ScriptedBackend& owner;
            explicit Stream(ScriptedBackend& o) : owner(o) {}
            std::optional<NativeASRBackendResult> push(std::span<const float>) override {
                return owner.onPush();
            }
            std::optional<NativeASRBackendResult> finish() override { return owner.onFinish(); }
            void close() noexcept override {}
        };
        return std::make_unique<Stream>(*this);
    }
};

class NativeASRWorkerTest : public PlatformTest {
protected:
    // Call this first in a test: worker is null until then, and send() dereferences it.
    void use(std::shared_ptr<NativeASRBackend> backend) {
        worker = std::make_unique<NativeASRWorker>(std::move(backend), pipe.output(), parakeetModelPath());
    }
    // Serves one command (a JSON text), or one turn without a command, and answers the events.
    std::vector<Json> send(const std::optional<std::string>& command) {
        // serve() answers whether the loop should go on, kept in running for the shutdown checks.
        // The events are collected right after the turn, so what a test compares belongs to this
        // turn alone.
        running = worker->serve(command ? std::optional<Json>(Json::parse(*command)) : std::nullopt);
        return pipe.events();
    }
    // Idle turns are what move open sessions and drafts forward. Their events are joined in order,
    // without marking which turn each came from.
    std::vector<Json> turns(int count) {
        std::vector<Json> events;
        for (int i = 0; i < count; ++i) {
            for (auto& e : send(std::nullopt)) {
                events.push_back(e);
            }
        }
        return events;
    }
    std::string start(const std::string& id, const std::string& capturePath) {
        return Json{{"op", "start"}, {"id", id}, {"path", capturePath}, {"language", "en"}}.dump();
    }
    std::string draft(const std::string& id, const std::string& capturePath, std::int64_t offset = 0) {
        return Json{{"op", "draft"}, {"id", id}, {"path", capturePath}, {"offset", offset}}.dump();
    }

    // Declared before worker and so destroyed after it, which keeps the output the worker was
    // given alive as long as the worker.
    ProtocolPipe pipe;
    TempFolder folder;
    std::unique_ptr<NativeASRWorker> worker;
    bool running = true;
};

// Builds the complete event. Comparisons are on whole JSON objects, so an additional field in the
// worker's answer would fail them as well.
Json error(const std::string& id, const std::string& reason) {
    return Json{{"type", "error"}, {"id", id}, {"reason", reason}};
}

} // namespace

TEST_F(NativeASRWorkerTest, StreamingSessionSlotAndItsRefusals) {
    use(NativeASRParakeetBackend::load(parakeetLibraryPath(), parakeetModelPath()));
    const auto capture = ToneCapture::of("a streaming session");
    const std::string path = folder.file("a.wav");
    writeFile(path, capture.file());

    EXPECT_EQ(send(R"({"op":"cancel"})"), std::vector<Json>{error("", "unknown-session")});
    EXPECT_EQ(send(start("s1", path)), std::vector<Json>{});
    // One streaming session at a time. The refusal names the newcomer and leaves s1 open, as the
    // finish without an id shows further down by reaching s1.
    EXPECT_EQ(send(start("s2", path)), std::vector<Json>{error("s2", "worker-busy")});
    EXPECT_EQ(send(R"({"op":"finish","id":"other","bytes":2,"sha256":""})"),
              std::vector<Json>{error("other", "unknown-session")});
    // Without an id the command goes to the open session, and the error names that session. Three
    // bytes is not a whole number of samples.
    EXPECT_EQ(send(R"({"op":"finish","bytes":3,"sha256":""})"),
              std::vector<Json>{error("s1", "invalid-final-size")});
    EXPECT_EQ(send(R"({"op":"finish","bytes":2,"sha256":""})"),
              std::vector<Json>{error("", "unknown-session")})
        << "the failed finish closed the session";

    // The slot is free again, so a new session can open on the same capture.
    EXPECT_EQ(send(start("s3", path)), std::vector<Json>{});
    turns(10);
    // A finish without an id finishes the open session.
    const auto events =
        send(Json{{"op", "finish"}, {"bytes", capture.bytes()}, {"sha256", capture.sha256()}}.dump());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["type"], "final");
    EXPECT_EQ(events[0]["id"], "s3");
    EXPECT_EQ(events[0]["text"], capture.text);

    // A cancel that finds its session is silent; only a cancel without a match answers with an
    // error.
    EXPECT_EQ(send(start("s4", path)), std::vector<Json>{});
    EXPECT_EQ(send(R"({"op":"cancel","id":"s4"})"), std::vector<Json>{});
    EXPECT_EQ(send(start("s5", path)), std::vector<Json>{});
    // The unknown command answers under its own id, but it also ends the open session: the cancel
    // of s5 that follows finds nothing.
    EXPECT_EQ(send(R"({"op":"dance","id":"x"})"), std::vector<Json>{error("x", "unknown-command")});
    EXPECT_EQ(send(R"({"op":"cancel","id":"s5"})"), std::vector<Json>{error("s5", "unknown-session")});
    // An id that is not a string is reported as an empty one.
    EXPECT_EQ(send(R"({"id":7})"), std::vector<Json>{error("", "unknown-command")});
    EXPECT_EQ(send(start("", path)), std::vector<Json>{error("", "unsupported-language")});
    EXPECT_TRUE(running);
    // Shutdown writes no event; its effect shows in the return value of serve().
    EXPECT_EQ(send(R"({"op":"shutdown"})"), std::vector<Json>{});
    EXPECT_FALSE(running);
}

TEST_F(NativeASRWorkerTest, StreamFailuresCarryTheirReasonOrTheFallback) {
    auto backend = std::make_shared<ScriptedBackend>();
    use(backend);
    const auto capture = ToneCapture::of("scripted");
    const std::string path = folder.file("s.wav");
    writeFile(path, capture.file());
    // Built once for the whole table, since every row uses the same capture and the same id.
    const std::string finish =
        Json{{"op", "finish"}, {"id", "s"}, {"bytes", capture.bytes()}, {"sha256", capture.sha256()}}.dump();
    struct Case {
        const char* name;
        std::function<std::optional<NativeASRBackendResult>()> push, finish;
        std::vector<Json> onStart, onFinish;
    };
    const auto none = [] { return std::nullopt; };
    // The first field of a result marks it as final. The turn that starts a session also pushes
    // audio, so a bad push already fails there and the finish meets a closed slot. The lambda that
    // throws spells out its return type, because a body without a return statement would be
    // deduced as void. An empty final text is a valid result, not a missing one.
    const Case cases[] = {
        {"endpoint before finish",
         [] {
             return NativeASRBackendResult{true, "x", {}};
         },
         none,
         {error("s", "unexpected-endpoint")},
         {error("s", "unknown-session")}},
        {"no final", none, none, {}, {error("s", "missing-final")}},
        {"not marked final",
         none,
         [] {
             return NativeASRBackendResult{false, "x", {}};
         },
         {},
         {error("s", "missing-final")}},
        {"an error of another kind",
         []() -> std::optional<NativeASRBackendResult> { throw std::runtime_error("boom"); },
         none,
         {error("s", "native-runtime-failed")},
         {error("s", "unknown-session")}},
        {"empty final text",
         none,
         [] {
             return NativeASRBackendResult{true, "", {}};
         },
         {},
         {Json{{"type", "final"},
               {"id", "s"},
               {"text", ""},
               {"bytes", capture.bytes()},
               {"sha256", capture.sha256()},
               {"native_ms", 0.0}}}},
    };
    // One worker serves all rows under the id "s". That works because each row ends with its
    // session closed, by failure or by its final.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend->onPush = c.push;
        backend->onFinish = c.finish;
        EXPECT_EQ(send(start("s", path)), c.onStart);
        EXPECT_EQ(send(finish), c.onFinish);
    }
}

TEST_F(NativeASRWorkerTest, DraftsRotateAndWaitWhileAStreamingSessionRuns) {
    use(NativeASRParakeetBackend::load(parakeetLibraryPath(), parakeetModelPath()));
    const auto capture = ToneCapture::of("draft one two three four five");
    const std::string path = folder.file("d.wav");
    writeFile(path, capture.file());
    // Drafts from the start and from the word "three" (on the frame grid).
    const std::int64_t three = (2 + 5 + 1 + 3 + 1 + 3 + 1) * 1280 * 2;

    // The offset three is 16 frames: 2 of lead-in, then "draft", "one" and "two" with a space
    // after each. At 1280 samples a frame and 2 bytes a sample that makes 40960 bytes.
    EXPECT_EQ(send(draft("d1", path)), std::vector<Json>{});
    EXPECT_EQ(send(draft("d2", path, three)), std::vector<Json>{});
    // Two drafts may be open at once; the third is turned away. A draft that never opened gets no
    // bytes or native_ms in its draft_end. The parentheses around Json keep the commas in its
    // braces from splitting the macro's arguments.
    EXPECT_EQ(send(draft("d3", path)),
              std::vector<Json>{(Json{{"type", "draft_end"}, {"id", "d3"}, {"reason", "draft-busy"}})});
    // Closing a draft that does not exist is silent, unlike cancelling an unknown session.
    EXPECT_EQ(send(R"({"op":"undraft","id":"d9"})"), std::vector<Json>{});

    EXPECT_EQ(send(start("s", path)), std::vector<Json>{});
    for (const auto& event : turns(20)) {
        EXPECT_NE(event["type"], "draft") << "drafts wait while the session runs";
    }
    send(R"({"op":"cancel","id":"s"})");

    std::map<std::string, std::string> texts;
    for (const auto& event : turns(40)) {
        ASSERT_EQ(event["type"], "draft");
        // Each draft event carries the text so far, so overwriting leaves the latest text for each
        // id.
        texts[event["id"]] = event["text"];
    }
    EXPECT_TRUE(capture.text.starts_with(texts["d1"])) << texts["d1"];
    // Compared as a prefix, because a draft need not have reached the last word. Text from before
    // the offset, such as "one two", would fail here.
    EXPECT_TRUE(std::string("three four five").starts_with(texts["d2"])) << texts["d2"];

    const auto ended = send(R"({"op":"undraft","id":"d2"})");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]["reason"], "closed");
    // The count starts at the draft's own offset and not at the start of the file.
    EXPECT_EQ(ended[0]["bytes"], capture.bytes() - three);
    EXPECT_TRUE(ended[0].contains("native_ms"));
}

TEST_F(NativeASRWorkerTest, DraftRefusalsAndFailures) {
    use(NativeASRParakeetBackend::load(parakeetLibraryPath(), parakeetModelPath()));
    const auto capture = ToneCapture::of("behind and beyond");
    const std::string path = folder.file("d.wav");
    // Little audio at first, so that the drafts below have to wait and the file can grow later.
    writeFile(path, capture.file(100));
    // The form for a draft refused before it opened. Drafts that did open end with bytes and
    // native_ms too, and are written out in full below.
    const auto refused = [](const std::string& id, const std::string& reason) {
        return std::vector<Json>{Json{{"type", "draft_end"}, {"id", id}, {"reason", reason}}};
    };
    EXPECT_EQ(send(draft("odd", path, 3)), refused("odd", "invalid-draft"));
    EXPECT_EQ(send(R"({"op":"draft","id":"rel","path":"d.wav","offset":0})"),
              refused("rel", "invalid-draft"));
    EXPECT_EQ(send(R"({"op":"draft","path":"/x","offset":0})"), refused("", "invalid-draft"));

    // A draft at 4.5 s: it waits for the file to grow past it.
    EXPECT_EQ(send(draft("later", path, 144000)), std::vector<Json>{});
    // 144000 bytes at 32000 a second is 4.5 s, far past the 100 bytes present. These turns must
    // neither fail the draft nor count anything as read.
    turns(3);
    // Nothing read yet: its end reports zero bytes and time.
    EXPECT_EQ(send(R"({"op":"undraft","id":"later"})"), std::vector<Json>{(Json{{"type", "draft_end"},
                                                                                {"id", "later"},
                                                                                {"reason", "closed"},
                                                                                {"bytes", 0},
                                                                                {"native_ms", 0.0}})});

    // A draft left unserved while the file grows by more than 4 s falls behind.
    EXPECT_EQ(send(draft("slow", path)), std::vector<Json>{});
    // The session is here to hold the draft back: drafts are not served while it is open.
    EXPECT_EQ(send(start("s", path)), std::vector<Json>{});
    // The 78 characters last 80 ms each, so the new capture has at least 6.24 s of speech, well
    // over the 4 s a draft may lag.
    writeFile(path, ToneCapture::of(
                        "a much longer capture than four seconds of speech, which a draft cannot follow")
                        .file());
    // The turn that cancels the session serves a draft at once.
    const auto events = send(R"({"op":"cancel","id":"s"})");
    // Cancelling is silent in itself, so the single event must be the draft's.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["type"], "draft_end");
    EXPECT_EQ(events[0]["reason"], "draft-behind");

    // The turn that opens a draft serves it at once.
    EXPECT_EQ(send(draft("gone", folder.file("missing.wav"))),
              std::vector<Json>{(Json{{"type", "draft_end"},
                                      {"id", "gone"},
                                      {"reason", "draft-open-failed"},
                                      {"bytes", 0},
                                      {"native_ms", 0.0}})});
}

TEST_F(NativeASRWorkerTest, DecodeChecksItsRequestAndItsAudio) {
    use(NativeASRParakeetBackend::load(parakeetLibraryPath(), parakeetModelPath()));
    const auto capture = ToneCapture::of("decode this stretch");
    const std::string path = folder.file("c.wav");
    writeFile(path, capture.file());
    // Too short for a complete header: a growing session would wait for the rest, but a decode is
    // answered at once and has to refuse.
    writeFile(folder.file("header.wav"), capture.file().substr(0, 20));
    writeFile(folder.file("44k.wav"), tone::ToneWave::header(0, 44100));
    std::string upper = capture.sha256();
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    const std::int64_t n = capture.bytes();
    // Starts from a command that would succeed and overwrites the given fields, so a row shows
    // only what makes it fail.
    const auto decode = [&](Json fields) {
        Json command{{"op", "decode"}, {"id", "j"},  {"path", path},
                     {"offset", 0},    {"bytes", n}, {"sha256", capture.sha256()}};
        command.update(fields);
        return command;
    };
    struct Case {
        const char* name;
        Json command;
        const char* reason;
    };
    // Request fields are checked before the file is opened, then the header, then the length, and
    // the digest last. 9223372036854775806 is 2^63 - 2, even and therefore valid, but adding the 2
    // bytes would overflow a signed 64-bit integer; the bounds check must not depend on that sum.
    // 4294967294 is the largest even size below the 2^32 limit. Upper-case hex counts as a
    // mismatch although it spells the same digest.
    const Case cases[] = {
        {"odd offset", decode({{"offset", 1}}), "invalid-stretch"},
        {"negative offset", decode({{"offset", -2}}), "invalid-stretch"},
        {"offset true", decode({{"offset", true}}), "invalid-stretch"},
        {"offset as digits", decode({{"offset", "2"}}), "invalid-stretch"},
        {"odd bytes", decode({{"bytes", 3}}), "invalid-stretch"},
        {"zero bytes", decode({{"bytes", 0}}), "invalid-stretch"},
        {"2^32 bytes", decode({{"bytes", 4294967296}}), "invalid-stretch"},
        {"missing file", decode({{"path", folder.file("missing.wav")}}), "stretch-read-failed"},
        {"incomplete header", decode({{"path", folder.file("header.wav")}}), "stretch-header-incomplete"},
        {"44.1 kHz", decode({{"path", folder.file("44k.wav")}}), "unsupported-pcm"},
        {"one pair past the end", decode({{"bytes", n + 2}}), "stretch-audio-incomplete"},
        {"offset past the end", decode({{"offset", n + 2}, {"bytes", 2}}), "stretch-audio-incomplete"},
        {"offset beyond any file position", decode({{"offset", 9223372036854775806}, {"bytes", 2}}),
         "stretch-audio-incomplete"},
        {"upper-case digest", decode({{"sha256", upper}}), "stretch-audio-mismatch"},
        // Answered from the file's size, without making room for 4 GiB first.
        {"nearly 4 GiB from a short capture", decode({{"bytes", 4294967294}}), "stretch-audio-incomplete"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(send(c.command.dump()), std::vector<Json>{error("j", c.reason)}) << c.name;
    }
    // An id that is not a string, or is empty, makes the request itself invalid, and the error
    // carries an empty id.
    EXPECT_EQ(send(R"({"op":"decode","id":5})"), std::vector<Json>{error("", "invalid-stretch")});
    EXPECT_EQ(send(decode({{"id", ""}}).dump()), std::vector<Json>{error("", "invalid-stretch")});

    // An offset of 2.0 is the integer 2; a stretch from the word "this" gives its words.
    const std::int64_t offset = (2 + 6 + 1) * 1280 * 2;
    // The offset is 9 frames, or 23040 bytes, sent as 23040.0. The digest covers the stretch
    // alone, not the whole capture.
    const auto decoded = send(decode({{"offset", static_cast<double>(offset)},
                                      {"bytes", n - offset},
                                      {"sha256", capture.sha256Of(offset, n - offset)}})
                                  .dump());
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0]["type"], "decoded");
    EXPECT_EQ(decoded[0]["text"], "this stretch");
    EXPECT_EQ(decoded[0]["bytes"], n - offset);
    // Word positions are samples from the start of the stretch. "this" is 4 frames of 1280 samples
    // and ends at 5120; after one frame for the space, "stretch" starts at 6400 and its 7 frames
    // end at 15360.
    EXPECT_EQ(
        decoded[0]["words"],
        Json::parse(R"([{"text":"this","start":0,"end":5120},{"text":"stretch","start":6400,"end":15360}])"));
    const double ms = decoded[0]["native_ms"];
    EXPECT_EQ(std::round(ms * 100) / 100, ms);
}

// Opening a pipe would wait for a writer, and no command, not even shutdown, would be read meanwhile.
TEST_F(NativeASRWorkerTest, APipeAsTheCaptureIsRefusedAsUnreadable) {
    use(NativeASRParakeetBackend::load(parakeetLibraryPath(), parakeetModelPath()));
    // This local name hides the fixture's pipe inside the test body. send() is a member function
    // and still reads the protocol pipe.
    const std::string pipe = folder.file("pipe.wav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    // Collects the start turn and one more, so the test does not depend on which of them reports
    // the failure, only that it is reported once.
    auto started = send(start("s", pipe));
    for (auto& event : turns(1)) {
        started.push_back(event);
    }
    EXPECT_EQ(started, std::vector<Json>{error("s", "capture-read-failed")});
    // The draft did open, so its end has the counters, both zero.
    EXPECT_EQ(send(draft("d", pipe)), std::vector<Json>{(Json{{"type", "draft_end"},
                                                              {"id", "d"},
                                                              {"reason", "draft-read-failed"},
                                                              {"bytes", 0},
                                                              {"native_ms", 0.0}})});
    const Json decode{{"op", "decode"}, {"id", "j"},  {"path", pipe},
                      {"offset", 0},    {"bytes", 2}, {"sha256", ""}};
    EXPECT_EQ(send(decode.dump()), std::vector<Json>{error("j", "stretch-read-failed")});
    // Shows that the loop still takes commands after three requests on a pipe nobody writes to.
    EXPECT_EQ(send(R"({"op":"shutdown"})"), std::vector<Json>{});
    EXPECT_FALSE(running);
}

TEST_F(NativeASRWorkerTest, NemotronStreamsRussianOnlyWithoutDraftsOrStretches) {
    use(NativeASRNemotronBackend::load(speechLibraryPath(), nemotronModelPath()));
    const auto capture = ToneCapture::of("Привет, как дела? Всё хорошо, спасибо.");
    const std::string path = folder.file("ru.wav");
    writeFile(path, capture.file());
    // Unlike the tests above, this one writes its start commands out, because the start() helper
    // always asks for "en".
    EXPECT_EQ(send(Json{{"op", "start"}, {"id", "a"}, {"path", path}, {"language", "auto"}}.dump()),
              std::vector<Json>{error("a", "unsupported-language")});
    // Refused before opening, hence no bytes or native_ms, even though the file exists and the
    // offset is valid.
    EXPECT_EQ(send(draft("d", path)),
              std::vector<Json>{(Json{{"type", "draft_end"}, {"id", "d"}, {"reason", "draft-unsupported"}})});
    // The odd offset is reported ahead of the missing support, so malformed requests get the same
    // answer whatever the back end. The valid request after it is refused for the back end's sake
    // without the path being read.
    EXPECT_EQ(send(R"({"op":"decode","id":"j","path":"/x","offset":1,"bytes":2,"sha256":""})"),
              std::vector<Json>{error("j", "invalid-stretch")});
    EXPECT_EQ(send(R"({"op":"decode","id":"j","path":"/x","offset":0,"bytes":2,"sha256":""})"),
              std::vector<Json>{error("j", "stretch-decode-unsupported")});

    send(Json{{"op", "start"}, {"id", "ru"}, {"path", path}, {"language", "ru"}}.dump());
    // The refusals above must not have taken the slot. Twenty turns are enough for at least one
    // partial, and the last must be the beginning of the spoken text.
    std::vector<Json> partials = turns(20);
    ASSERT_FALSE(partials.empty());
    EXPECT_TRUE(capture.text.starts_with(partials.back()["text"].get<std::string>()));
    const auto final =
        send(Json{{"op", "finish"}, {"id", "ru"}, {"bytes", capture.bytes()}, {"sha256", capture.sha256()}}
                 .dump());
    ASSERT_EQ(final.size(), 1u);
    EXPECT_EQ(final[0]["text"], capture.text);
    // Parakeet's final has a steps array; a reader of these events must treat the field as
    // optional.
    EXPECT_FALSE(final[0].contains("steps"));
}

// Three stages of loading fail with three reasons: the library cannot be opened, it lacks the
// needed functions, or it opens but rejects the model.
TEST(NemotronBackendLoadTest, LoadingFailures) {
    const auto failureOf = [](const std::string& library, const std::string& model) {
        try {
            NativeASRNemotronBackend::load(library, model);
        } catch (const NativeASRWorkerFailure& failure) {
            return failure.reason();
        }
        // Reached when loading succeeds, and then no expected reason matches. A plain "" would not
        // compile, since all returns of a lambda must deduce the same type.
        return std::string();
    };
    // A real library that opens without trouble but does not export the speech functions, so the
    // failure comes from the symbol lookup.
    EXPECT_EQ(failureOf(nativePilotFolder() + "/libggml-base.so", nemotronModelPath()),
              "native-runtime-symbol-missing");
    // The right library with the model of the other back end: loading passes, creating the
    // recogniser does not.
    EXPECT_EQ(failureOf(speechLibraryPath(), parakeetModelPath()), "nemotron-create-failed");
    EXPECT_EQ(failureOf("/nonexistent/libnemo_speech_asr.so", nemotronModelPath()),
              "native-runtime-load-failed");
}
