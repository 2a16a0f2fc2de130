/*
 * Runs one streaming recognition session against capture files in a temporary folder. A test
 * writes or grows a WAV file, pump() reads onward and may hand back an event, and finish()
 * compares the promised byte count and digest with the file before it gives the final text. The
 * fixture opens sessions, pumps them until they run dry and turns a thrown worker failure into its
 * reason, so that a refusal can be compared as a string. Elapsed time is set through the fixture's
 * clock.
 */
#include "NativeASRWorkerSession.hpp"

#include "NativeASRCaptureFile.hpp"
#include "NativeASRParakeetBackend.hpp"
#include "NativeASRWorkerFailure.hpp"
#include "WorkerTestSupport.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tone/ToneWave.hpp"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace marlet;
using namespace marlet::testing;

namespace {

class NativeASRWorkerSessionTest : public PlatformTest {
protected:
    std::unique_ptr<NativeASRWorkerSession> start(const std::string& path, bool silenceFlush = false) {
        return NativeASRWorkerSession::start(*backend, Json{{"op", "start"},
                                                            {"id", "s1"},
                                                            {"path", path},
                                                            {"language", "en"},
                                                            {"silence_flush", silenceFlush}});
    }

    // Pumps in live mode until the session has read everything the file holds.
    std::vector<Json> drain(NativeASRWorkerSession& session) {
        std::vector<Json> events;
        for (int turn = 0; turn < 10000; ++turn) {
            const auto before = session.consumed();
            if (auto event = session.pump(0, true)) {
                events.push_back(*event);
            } else if (session.consumed() == before) {
                // A pump may read audio without having an event to report, so a missing event
                // alone is not the end. The loop stops on a turn that brings neither an event nor
                // progress, and the turn limit keeps a session that never settles from hanging the
                // test.
                break;
            }
        }
        return events;
    }

    // Answers the reason of a NativeASRWorkerFailure, or "" when the work succeeds, which lets a
    // table expect success too. Exceptions of other types pass through and fail the test.
    static std::string failureOf(const std::function<void()>& work) {
        try {
            work();
        } catch (const NativeASRWorkerFailure& failure) {
            return failure.reason();
        }
        return "";
    }

    // Sessions are started on a reference to this object. They are locals of the test bodies, so
    // they are gone before the fixture releases it.
    std::shared_ptr<NativeASRParakeetBackend> backend =
        NativeASRParakeetBackend::load(parakeetLibraryPath(), parakeetModelPath());
    // Must stay above path: members are initialised in declaration order, and path asks the folder
    // for its name.
    TempFolder folder;
    std::string path = folder.file("capture.wav");
};

} // namespace

TEST_F(NativeASRWorkerSessionTest, FollowsAGrowingCaptureAndFinishesWithTheWholeText) {
    const auto capture = ToneCapture::of("one two three four five six seven eight nine ten eleven twelve");
    const std::string file = capture.file();
    // Twenty bytes hold the 12-byte RIFF header and the id and size of the format chunk, but none
    // of its fields.
    writeFile(path, file.substr(0, 20));
    auto session = start(path);
    EXPECT_EQ(session->pump(0, true), std::nullopt) << "the header is not complete yet";
    // Audio first arrives after this quarter of a second, which is where the 250 in first_audio_ms
    // comes from. The later partials repeat that value.
    clock.advance(0.25);

    std::vector<Json> partials;
    for (size_t at = 20; at < file.size(); at += 7001) { // odd pieces leave half samples behind
        appendFile(path, file.substr(at, 7001));
        for (auto& event : drain(*session)) {
            partials.push_back(event);
        }
        // The file is 7021 bytes long after the first piece and 14022 after the second, so it
        // alternates between half and whole samples. The count must stay on whole 16-bit samples
        // either way.
        EXPECT_EQ(session->consumed() % 2, 0);
    }
    // With fewer than two partials, the comparison of neighbours below would check nothing.
    ASSERT_GE(partials.size(), 2u);
    for (size_t i = 0; i < partials.size(); ++i) {
        const Json& p = partials[i];
        EXPECT_EQ(p["type"], "partial");
        EXPECT_EQ(p["id"], "s1");
        EXPECT_EQ(p["first_audio_ms"], 250);
        EXPECT_TRUE(capture.text.starts_with(p["text"].get<std::string>()));
        EXPECT_FALSE(p["text"].get<std::string>().empty());
        if (i > 0) {
            EXPECT_NE(p["text"], partials[i - 1]["text"]);
            EXPECT_GT(p["bytes"], partials[i - 1]["bytes"]);
        }
    }
    const Json final = session->finish(Json{{"bytes", capture.bytes()}, {"sha256", capture.sha256()}});
    EXPECT_EQ(final["type"], "final");
    EXPECT_EQ(final["text"], capture.text);
    EXPECT_EQ(final["bytes"], capture.bytes());
    EXPECT_EQ(final["sha256"], capture.sha256());
    // Rounding to hundredths again must change nothing: 12.34 becomes 1234 and then 12.34, while
    // 12.345 would come back different.
    const double ms = final["native_ms"];
    EXPECT_EQ(std::round(ms * 100) / 100, ms);
    EXPECT_TRUE(final["steps"].is_array());
}

TEST_F(NativeASRWorkerSessionTest, FinishRefusesWrongCountsAndDigests) {
    const auto capture = ToneCapture::of("count me in, please");
    writeFile(path, capture.file());
    std::string upper = capture.sha256();
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    const std::int64_t n = capture.bytes();
    struct Case {
        const char* name;
        Json finish;
        std::int64_t streamedFirst; // bytes the session reads before "finish"
        const char* reason;
    };
    // A size must be a positive even integer below 2^32, and a digest must be present. n + 2 keeps
    // the size even, so that row gets past the size check and fails on the absent audio. The last
    // two rows send the same finish: after 32000 bytes were streamed a cut at 16000 is refused,
    // while with nothing read it succeeds.
    const Case cases[] = {
        {"odd", {{"bytes", n - 1}, {"sha256", capture.sha256()}}, 0, "invalid-final-size"},
        {"zero", {{"bytes", 0}, {"sha256", capture.sha256()}}, 0, "invalid-final-size"},
        {"2^32", {{"bytes", 4294967296}, {"sha256", capture.sha256()}}, 0, "invalid-final-size"},
        {"boolean", {{"bytes", true}, {"sha256", capture.sha256()}}, 0, "invalid-final-size"},
        {"fraction", {{"bytes", 2.5}, {"sha256", capture.sha256()}}, 0, "invalid-final-size"},
        {"no digest", {{"bytes", n}}, 0, "invalid-final-size"},
        {"upper-case digest", {{"bytes", n}, {"sha256", upper}}, 0, "final-audio-mismatch"},
        {"longer than the file",
         {{"bytes", n + 2}, {"sha256", capture.sha256()}},
         0,
         "final-audio-incomplete"},
        {"shorter than what was read",
         {{"bytes", 16000}, {"sha256", capture.sha256Of(0, 16000)}},
         32000,
         "final-trim-requires-fallback"},
        {"a prefix of the capture is a final of its own",
         {{"bytes", 16000}, {"sha256", capture.sha256Of(0, 16000)}},
         0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto session = start(path);
        // Guards the loop below, which could not reach its target if the capture held less.
        ASSERT_GT(n, c.streamedFirst);
        while (session->consumed() < c.streamedFirst) {
            session->pump(0, true);
        }
        EXPECT_EQ(failureOf([&] { session->finish(c.finish); }), c.reason);
    }
}

TEST_F(NativeASRWorkerSessionTest, CaptureFailures) {
    const auto capture = ToneCapture::of("gone");
    {
        writeFile(path, capture.file());
        auto session = start(path);
        session->pump(0, true);
        std::filesystem::remove(path);
        EXPECT_EQ(failureOf([&] { session->pump(0, true); }), "capture-replaced-or-removed");
    }
    {
        writeFile(path, capture.file());
        auto session = start(path);
        session->pump(0, true);
        // The replacement has identical bytes, so the failure must come from the file's identity
        // and not from its content or size.
        writeFile(folder.file("other.wav"), capture.file());
        std::filesystem::rename(folder.file("other.wav"), path);
        EXPECT_EQ(failureOf([&] { session->pump(0, true); }), "capture-replaced-or-removed");
    }
    {
        writeFile(path, capture.file());
        auto session = start(path);
        session->pump(0, true);
        writeFile(path, capture.file(100)); // truncated in place
        EXPECT_EQ(failureOf([&] { session->pump(0, true); }), "capture-size-changed-or-exceeded");
    }
    {
        // start() accepts a path that does not exist; the first pump reports it.
        auto session = start(folder.file("missing.wav"));
        EXPECT_EQ(failureOf([&] { session->pump(0, true); }), "capture-open-failed");
    }
    {
        // A list chunk that does not end within the first 64 KiB.
        const std::string header =
            tone::ToneWave::header(0).substr(0, 36) + "LIST" + std::string("\xff\xff\x01\x00", 4);
        // The chunk size bytes are little-endian 0x0001ffff, or 131071. At 65535 bytes in total
        // the session still waits for more header; the one byte appended next reaches 65536 and
        // ends the wait. The explicit length 4 keeps the zero byte in the string.
        writeFile(path, header + std::string(65535 - header.size(), 'x'));
        auto session = start(path);
        EXPECT_EQ(session->pump(0, true), std::nullopt);
        appendFile(path, "x");
        EXPECT_EQ(failureOf([&] { session->pump(0, true); }), "wave-header-too-large");
    }
}

TEST(NativeASRCaptureFileTest, ReadsOnlyWhatARegularFileHolds) {
    TempFolder folder;
    const auto path = folder.write("capture.wav", "0123456789");
    const auto file = NativeASRCaptureFile::open(path);
    ASSERT_TRUE(file);
    // A count far beyond the file is no reason to make room for it.
    EXPECT_EQ(file->readAt(4, std::int64_t{1} << 50), "456789");
    // Past the end the answer is an empty string. nullopt is kept for a file that cannot be read,
    // as with the pipe below.
    EXPECT_EQ(file->readAt(20, std::int64_t{1} << 50), "");

    const std::string pipe = folder.file("pipe.wav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto piped = NativeASRCaptureFile::open(pipe);
    ASSERT_TRUE(piped) << "opening a pipe must not wait for its writer, nor fail before a read";
    EXPECT_EQ(piped->readAt(0, 16), std::nullopt);
}

TEST_F(NativeASRWorkerSessionTest, DeadlineAfter620SecondsEvenInsideFinish) {
    const auto capture = ToneCapture::of("late arrival of the last words");
    writeFile(path, capture.file(32000));
    auto session = start(path);
    session->pump(0, true);
    // Exactly 620 s is still allowed; the further half second makes 620.5 and is too late.
    clock.advance(620);
    EXPECT_NO_THROW(session->pump(0, true));
    // The capture is completed before finish(), so the deadline is the one thing left to refuse
    // it.
    writeFile(path, capture.file());
    clock.advance(0.5);
    EXPECT_EQ(failureOf([&] {
                  session->finish(Json{{"bytes", capture.bytes()}, {"sha256", capture.sha256()}});
              }),
              "capture-deadline");
}

TEST_F(NativeASRWorkerSessionTest, StartChecksItsFields) {
    // An empty id, a relative path, no language, an unknown language and a numeric id share one
    // reason. The message prints the command to tell them apart.
    for (const Json& command :
         {Json{{"id", ""}, {"path", path}, {"language", "en"}},
          Json{{"id", "x"}, {"path", "capture.wav"}, {"language", "en"}}, Json{{"id", "x"}, {"path", path}},
          Json{{"id", "x"}, {"path", path}, {"language", "xx"}},
          Json{{"id", 5}, {"path", path}, {"language", "en"}}}) {
        EXPECT_EQ(failureOf([&] { NativeASRWorkerSession::start(*backend, command); }),
                  "unsupported-language")
            << command.dump();
    }
}

TEST_F(NativeASRWorkerSessionTest, PhraseBoundaryAfterSevenSecondsOfQuietOnlyWhenAskedFor) {
    // Speech, 8 s of quiet, speech again, 8 s of quiet.
    const auto capture = ToneCapture::of("first phrase\nsecond phrase", 2, 100);
    // 16000 samples of 2 bytes for 8 s give 256000 bytes. The loop below appends half a second at
    // a time.
    const auto quiet = std::string(16000 * 2 * 8, '\0');
    const std::string pcm = capture.pcm + quiet;
    for (bool flush : {false, true}) {
        SCOPED_TRACE(flush);
        writeFile(path, tone::ToneWave::header(0));
        auto session = start(path, flush);
        std::vector<Json> boundaries;
        for (size_t at = 0; at < pcm.size(); at += 16000) {
            appendFile(path, pcm.substr(at, 16000));
            for (auto& event : drain(*session)) {
                if (event["type"] == "phrase_boundary") {
                    // drain() has read all of the piece by now, so the boundary must count the
                    // audio up to the very end of it.
                    EXPECT_EQ(event["bytes"], session->consumed());
                    boundaries.push_back(event);
                }
            }
        }
        if (!flush) {
            EXPECT_TRUE(boundaries.empty());
            continue;
        }
        // One boundary for each quiet stretch, not repeated while the quiet goes on. The text is
        // cumulative: the second boundary carries both phrases.
        ASSERT_EQ(boundaries.size(), 2u);
        EXPECT_EQ(boundaries[0]["text"], "first phrase");
        EXPECT_EQ(boundaries[1]["text"], "first phrase second phrase");
    }
}
