/*
 * Covers the two stages a gateway stream passes through: SSEParser cuts arbitrary chunks of bytes
 * into named events, and GatewayStreamEvent::decode turns a name with its data into a typed event.
 * The parser cases vary line ends, chunk borders and the size limit, comparing whole event lists
 * or their counts. The decoder cases separate unknown names, which are ignored, from known names
 * with unfit data, which are malformed.
 */
#include "ai/SSEParser.hpp"

#include "ai/GatewayStreamEvent.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

// The caller owns the parser, so its state, such as the overflow flag, can be checked after the
// last chunk.
std::vector<SSEEvent> feedAll(const std::vector<std::string>& chunks, SSEParser& parser) {
    std::vector<SSEEvent> events;
    for (const auto& chunk : chunks) {
        for (auto& event : parser.feed(chunk)) {
            events.push_back(std::move(event));
        }
    }
    return events;
}

// Uses a fresh parser with its default limit. Nothing signals the end of the stream, so an event
// without its closing blank line never appears in the result.
std::vector<SSEEvent> feedAll(const std::vector<std::string>& chunks) {
    SSEParser parser;
    return feedAll(chunks, parser);
}

TEST(SSEParserTest, LinesFieldsAndEventsByTheStreamFormat) {
    struct Case {
        std::string name;
        std::vector<std::string> chunks;
        std::vector<SSEEvent> expected;
    };
    // In the case split between CR and LF, the LF that opens a chunk must be joined to the CR
    // before it. Taken as a line end of its own it would be a blank line, the name "a" would be
    // forgotten and the event would come out as "message". One space after the colon is dropped,
    // so two spaces leave " x". The bytes d0 and b6 form one letter, so text cannot be decoded
    // chunk by chunk; the stray ff becomes U+FFFD.
    const Case cases[] = {
        {"CR LF", {"event: a\r\ndata: 1\r\n\r\n"}, {{"a", "1"}}},
        {"LF only", {"event: a\ndata: 1\n\n"}, {{"a", "1"}}},
        {"CR only", {"event: a\rdata: 1\r\r"}, {{"a", "1"}}},
        {"CR and LF in two chunks", {"event: a\r", "\ndata: 1\r", "\n\r", "\n"}, {{"a", "1"}}},
        {"no space, one space, two spaces", {"data:x\ndata: x\ndata:  x\n\n"}, {{"message", "x\nx\n x"}}},
        {"bare data line", {"data\n\n"}, {{"message", ""}}},
        {"blank line without data forgets the name", {"event: a\n\ndata: 1\n\n"}, {{"message", "1"}}},
        {"comments and other fields", {": hi\nid: 7\nretry: 5\nevent: b\ndata: 2\n\n"}, {{"b", "2"}}},
        {"later event name wins", {"event: a\nevent: b\ndata: 2\n\n"}, {{"b", "2"}}},
        {"open event at the end", {"data: 1\n\ndata: 2\n"}, {{"message", "1"}}},
        {"last line without end", {"data: 1\n\ndata: 2"}, {{"message", "1"}}},
        {"character split across chunks", {"data: \xd0", "\xb6\n\n"}, {{"message", "ж"}}},
        {"invalid byte",
         {"data: a\xff"
          "b\n\n"},
         {{"message", "a\xef\xbf\xbd"
                      "b"}}},
        {"two events in one chunk", {"data: 1\n\ndata: 2\n\n"}, {{"message", "1"}, {"message", "2"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(feedAll(c.chunks), c.expected) << c.name;
    }
}

TEST(SSEParserTest, ALineOrAnEventPastTheLimitStopsTheParser) {
    struct Case {
        std::string name;
        std::vector<std::string> chunks;
        bool overflowed;
        std::size_t events;
    };
    // With a limit of 16, "data: " and ten letters make exactly 16 and pass, while 6 + 6 + 5 = 17
    // fails although the line has not ended. For event data the joining newline counts: 10 + 1 + 5
    // = 16 passes, 10 + 1 + 6 = 17 does not.
    const Case cases[] = {
        {"line at the limit", {"data: " + std::string(10, 'a') + "\n\n"}, false, 1},
        {"line over the limit across chunks", {"data: " + std::string(6, 'a'), std::string(5, 'a')}, true, 0},
        {"event data at the limit", {"data: 1234567890\ndata: 12345\n\n"}, false, 1},
        {"event data over the limit", {"data: 1234567890\ndata: 123456\n\n"}, true, 0},
        {"limit resets with each event", {"data: 1234567890\n\ndata: 1234567890\n\n"}, false, 2},
    };
    for (const auto& c : cases) {
        SSEParser parser(16);
        auto events = feedAll(c.chunks, parser);
        EXPECT_EQ(parser.overflowed(), c.overflowed) << c.name;
        EXPECT_EQ(events.size(), c.events) << c.name;
    }
    SSEParser parser(16);
    // Twenty bytes without a line end already pass the limit. The well-formed event fed next must
    // be lost too, since overflow is final for this parser.
    parser.feed(std::string(20, 'a'));
    EXPECT_TRUE(parser.feed("\n\ndata: 1\n\n").empty()) << "nothing is read after the limit";
}

TEST(GatewayStreamEventTest, EachEventDecodesByItsRowsRule) {
    using Kind = GatewayStreamEvent::Kind;
    struct Case {
        std::string name, data;
        Kind kind;
    };
    // The name is looked at first: "garbage" under an unknown name is ignored, while "not json"
    // under a known one is malformed. An empty delta is valid, but a missing one or a number is
    // not. A status that contradicts the event name, or an error code outside the known set, is
    // malformed as well.
    const Case cases[] = {
        {"operation.started", "{}", Kind::started},
        {"operation.started", "[]", Kind::malformed},
        {"operation.text_delta", R"({"delta":"hi"})", Kind::delta},
        {"operation.text_delta", R"({"delta":""})", Kind::delta},
        {"operation.text_delta", R"({"delta":5})", Kind::malformed},
        {"operation.text_delta", R"({})", Kind::malformed},
        {"operation.text_delta", "not json", Kind::malformed},
        {"operation.completed", R"({"status":"succeeded","result":{"text":"x"}})", Kind::completed},
        {"operation.completed", R"({"status":"failed","result":{"text":"x"}})", Kind::malformed},
        {"operation.completed", R"({"status":"succeeded","result":"x"})", Kind::malformed},
        {"operation.completed", R"({"status":"succeeded"})", Kind::malformed},
        {"operation.failed", R"({"error":{"code":"overloaded"}})", Kind::failed},
        {"operation.failed", R"({"error":{"code":"nope"}})", Kind::malformed},
        {"operation.cancelled", R"({"status":"cancelled"})", Kind::cancelled},
        {"operation.cancelled", R"({"status":"done"})", Kind::malformed},
        {"message", R"({"delta":"x"})", Kind::ignored},
        {"operation.progress", "garbage", Kind::ignored},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GatewayStreamEvent::decode(c.name, c.data).kind, c.kind) << c.name << " " << c.data;
    }
    EXPECT_EQ(GatewayStreamEvent::decode("operation.text_delta", R"({"delta":"ж"})").delta, "ж");
    auto failed = GatewayStreamEvent::decode("operation.failed",
                                             R"({"error":{"code":"overloaded","retry_after_seconds":3}})");
    // The retry delay of 3 must be carried over, and the field that the data leaves out must stay
    // empty.
    EXPECT_EQ(failed.error, (GatewayError{GatewayError::Code::overloaded, 3, std::nullopt}));
}

TEST(GatewayStreamEventTest, UsageNeedsAllFourCounts) {
    // The fixed part leaves the outer object open, so a usage argument must begin with its own
    // comma; an empty string gives a completion without usage.
    auto decoded = [](const std::string& usage) {
        return GatewayStreamEvent::decode("operation.completed",
                                          R"({"status":"succeeded","result":{"text":"x"})" + usage + "}")
            .completion;
    };
    auto full =
        decoded(R"(,"usage":{"input_tokens":1,"output_tokens":2,"total_tokens":3,"accounted_tokens":4})");
    EXPECT_EQ(full.usage, (GatewayUsage{1, 2, 3, 4}));
    EXPECT_EQ(full.result, (platform::Json{{"text", "x"}}));
    EXPECT_EQ(decoded("").usage, std::nullopt);
    // Usage is all or nothing: three counts, or a fourth given as the string "4", leave it empty
    // instead of partly filled.
    EXPECT_EQ(decoded(R"(,"usage":{"input_tokens":1,"output_tokens":2,"total_tokens":3})").usage,
              std::nullopt);
    EXPECT_EQ(
        decoded(R"(,"usage":{"input_tokens":1,"output_tokens":2,"total_tokens":3,"accounted_tokens":"4"})")
            .usage,
        std::nullopt);
}

} // namespace
} // namespace marlet
