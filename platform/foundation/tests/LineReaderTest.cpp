/*
 * Runs LineReader over real pipes, in its blocking form, next, and its non-blocking form,
 * nextIfReady. Whole inputs go through readAll, which writes from a second thread and collects
 * lines until the end or an error. The other tests hold the write end themselves, to control
 * exactly which bytes have arrived and whether the input has ended. Both forms must agree on the
 * line limit and keep reporting an error once it has occurred.
 */
#include "platform/foundation/LineReader.hpp"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace marlet::platform {
namespace {

// What one full read gave: the lines before the stop, and the error that caused it, empty when the
// input simply ended.
struct Outcome {
    std::vector<std::string> lines;
    std::optional<LineReader::Error> error;

    bool operator==(const Outcome&) const = default;
};

// Feeds `input` through a pipe from another thread (a pipe holds less than the long lines here)
// and reads it all.
Outcome readAll(const std::string& input, std::size_t maxLineBytes, LineReader::LastLine last) {
    auto pipe = FileHandle::pipe();
    EXPECT_TRUE(pipe.has_value());
    auto& [readEnd, writeEnd] = *pipe;
    // The thread's closure owns the write end, so it goes away when the writer finishes; while it
    // stayed open, the reader would never see the end of the input.
    std::thread writer([&input, writeEnd = std::move(writeEnd)]() mutable {
        (void)writeEnd.write(input); // the reader may stop early and break the pipe
    });
    LineReader reader(std::move(readEnd), maxLineBytes, last);
    Outcome outcome;
    for (;;) {
        auto line = reader.next();
        if (!line) {
            outcome.error = line.error();
            EXPECT_EQ(reader.next().error(), line.error()) << "an error stays";
            // Must come before the join: the writer may still be blocked on a full pipe, and only
            // closing the read end lets its write return.
            reader.close();
            break;
        }
        // Two layers: the outer result carries an error, and an empty inner optional means the
        // input has ended. An empty line is a present, empty string.
        if (!*line) {
            break;
        }
        outcome.lines.push_back(**line);
    }
    writer.join();
    return outcome;
}

TEST(LineReaderTest, CutsLinesAndHoldsTheLimit) {
    using L = LineReader::LastLine;
    const auto tooLong = LineReader::Error::lineTooLong;
    const std::string full(65536, 'x');
    struct Case {
        std::string name;
        std::string input;
        std::size_t max;
        L last;
        Outcome expected;
    };
    // The limit counts the bytes before the line feed, so 12345 passes at 5 and 123456 does not.
    // Lines already returned survive a later error, and an overlong tail is an error even where
    // the last line is kept.
    const Case cases[] = {
        {"plain lines", "a\nbc\n\n", 10, L::dropped, {{"a", "bc", ""}, {}}},
        {"unfinished tail dropped", "a\nb", 10, L::dropped, {{"a"}, {}}},
        {"unfinished tail kept", "a\nb", 10, L::kept, {{"a", "b"}, {}}},
        {"nothing at all", "", 10, L::kept, {{}, {}}},
        {"carriage return stays", "a\r\n", 10, L::dropped, {{"a\r"}, {}}},
        {"exactly the limit", "12345\n", 5, L::dropped, {{"12345"}, {}}},
        {"one past the limit", "ok\n123456\nlater\n", 5, L::dropped, {{"ok"}, tooLong}},
        {"unfinished tail past the limit", "ok\n123456", 5, L::kept, {{"ok"}, tooLong}},
        {"65536 bytes pass, 65537 do not",
         full + "\n" + full + "y\nz\n",
         65536,
         L::dropped,
         {{full}, tooLong}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readAll(c.input, c.max, c.last), c.expected) << c.name;
    }
}

// A peer that sends a long line without ever ending it is cut off at once, not waited for.
TEST(LineReaderTest, GivesUpOnAnOverlongLineWhileTheWriterStillHoldsThePipe) {
    auto pipe = FileHandle::pipe();
    ASSERT_TRUE(pipe.has_value());
    auto& [readEnd, writeEnd] = *pipe;
    // These 105 bytes fit in the pipe, so the write returns with no one reading yet. The write end
    // stays open throughout, so a reader waiting for a line feed or the end would hang here.
    ASSERT_TRUE(writeEnd.write("line\n" + std::string(100, 'z')).has_value());
    LineReader reader(std::move(readEnd), 64);
    EXPECT_EQ(reader.next().value(), std::optional<std::string>("line"));
    EXPECT_EQ(reader.next().error(), LineReader::Error::lineTooLong);
}

TEST(LineReaderTest, ManyLinesAcrossReads) {
    std::string input;
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        // The number makes each line unique, so a lost, merged or doubled line shows: i = 38 gives
        // "m38". The input is over 460,000 bytes, so lines are cut across many reads.
        expected.push_back(std::string(static_cast<std::size_t>(i % 37), 'a' + i % 26) + std::to_string(i));
        input += expected.back() + "\n";
    }
    // The limit, 1048576 bytes, is larger than the whole input and cannot come into play.
    Outcome outcome = readAll(input, 1 << 20, LineReader::LastLine::dropped);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(outcome.lines, expected);
}

TEST(LineReaderTest, AReadyLineComesWithoutWaitingAndTheRestCanBeTaken) {
    using Kind = LineReader::Ready::Kind;
    auto pipe = FileHandle::pipe();
    ASSERT_TRUE(pipe.has_value());
    auto& [readEnd, writeEnd] = *pipe;
    LineReader reader(std::move(readEnd), 8, LineReader::LastLine::kept);
    ASSERT_GE(reader.fd(), 0);
    EXPECT_EQ(reader.nextIfReady()->kind, Kind::pending) << "nothing written yet";

    ASSERT_TRUE(writeEnd.write("one\ntwo\nthr"));
    auto first = reader.nextIfReady();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, Kind::line);
    EXPECT_EQ(first->line, "one");
    EXPECT_EQ(reader.nextIfReady()->line, "two") << "buffered already";
    EXPECT_EQ(reader.nextIfReady()->kind, Kind::pending) << "a line without its line feed waits";
    EXPECT_EQ(reader.takeRest(), "thr");
    // The first call emptied the buffer, so "last" below starts a fresh line without "thr" in
    // front.
    EXPECT_EQ(reader.takeRest(), "");

    ASSERT_TRUE(writeEnd.write("last"));
    writeEnd.close();
    std::vector<LineReader::Ready::Kind> kinds;
    // At most four calls, so a reader that never reports the end fails the comparison instead of
    // looping forever.
    for (int i = 0; i < 4 && (kinds.empty() || kinds.back() != Kind::ended); ++i) {
        kinds.push_back(reader.nextIfReady()->kind);
    }
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::pending, Kind::line, Kind::ended}))
        << "one read per call: the bytes, then the end that keeps them as a line";
}

TEST(LineReaderTest, AReadyLinePastTheLimitIsAnError) {
    auto pipe = FileHandle::pipe();
    ASSERT_TRUE(pipe.has_value());
    auto& [readEnd, writeEnd] = *pipe;
    LineReader reader(std::move(readEnd), 4, LineReader::LastLine::kept);
    // Five bytes against a limit of four: too long already, with neither a line feed nor the end
    // of the input.
    ASSERT_TRUE(writeEnd.write("12345"));
    auto result = reader.nextIfReady();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), LineReader::Error::lineTooLong);
    EXPECT_EQ(reader.nextIfReady().error(), LineReader::Error::lineTooLong);
}

} // namespace
} // namespace marlet::platform
