// The cut of the worker's output into events: one JSON object a line, and the ceiling on what of an
// unfinished line is held.
#include "recognition/NativePilotEventReader.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

constexpr std::size_t ceiling = NativePilotEventReader::maxBufferedBytes;

// An event line of exactly `size` bytes, without its line feed.
std::string eventLine(std::size_t size) {
    const std::string head = R"({"type":"partial","text":")";
    return head + std::string(size - head.size() - 2, 'a') + R"("})";
}

// What the reader makes of `input` fed `chunk` bytes at a time, up to an overflow.
NativePilotEventReader::Batch read(const std::string& input, std::size_t chunk) {
    NativePilotEventReader reader;
    NativePilotEventReader::Batch all;
    for (std::size_t at = 0; at < input.size() && !all.overflow; at += chunk) {
        auto batch = reader.feed(std::string_view(input).substr(at, chunk));
        all.events.insert(all.events.end(), batch.events.begin(), batch.events.end());
        all.overflow = batch.overflow;
    }
    return all;
}

TEST(NativePilotEventReaderTest, EveryFinishedLineThatIsAJsonObjectIsAnEvent) {
    NativePilotEventReader reader;
    auto batch = reader.feed("{\"type\":\"ready\"}\nnot json\n[1]\n\n{\"type\":");
    ASSERT_EQ(batch.events.size(), 1u);
    EXPECT_EQ(batch.events[0]["type"], "ready");
    batch = reader.feed("\"final\"}\r\n");
    ASSERT_EQ(batch.events.size(), 1u);
    EXPECT_EQ(batch.events[0]["type"], "final");
    EXPECT_FALSE(batch.overflow);
}

TEST(NativePilotEventReaderTest, TheCeilingHoldsOnlyTheUnfinishedLine) {
    struct Row {
        const char* what;
        std::string input;
        std::size_t chunk;
        std::size_t events;
        bool overflow;
    };
    const std::string ready = "{\"type\":\"ready\"}\n";
    const std::string longest = eventLine(ceiling) + "\n";
    const std::string tooLong = eventLine(ceiling + 1) + "\n";
    const Row rows[] = {
        {"the longest line, finished by a read that carries the next ones", longest + ready + ready + "{\"ty",
         ceiling - 10, 3, false},
        {"the longest line at once, and more", longest + ready, longest.size() + ready.size(), 2, false},
        {"a byte more, in reads", ready + tooLong + ready, 65536, 1, true},
        {"a byte more, at once", ready + tooLong + ready, 3 * ceiling, 1, true},
        {"a byte more, never finished", ready + eventLine(ceiling + 1), 65536, 1, true},
    };
    for (const Row& row : rows) {
        const auto batch = read(row.input, row.chunk);
        EXPECT_EQ(batch.events.size(), row.events) << row.what;
        EXPECT_EQ(batch.overflow, row.overflow) << row.what;
    }
}

} // namespace
} // namespace marlet
