/*
 * Runs the queue's reader against a real pipe and checks which commands it queues. Good lines come
 * through in order until the input ends or the first bad line, and a shutdown follows in either
 * case.
 */
#include "NativeASRCommandQueue.hpp"

#include "platform/foundation/FileHandle.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>
#include <thread>

using namespace marlet;
using Json = NativeASRCommand::Json;

namespace {

// The commands the reader queues for `input`, the shutdown it ends with included.
std::vector<Json> queued(const std::string& input) {
    auto pipe = platform::FileHandle::pipe();
    auto queue = std::make_shared<NativeASRCommandQueue>();
    // The reader has to run while the input is written: input larger than the pipe's buffer would
    // otherwise block the write for good.
    std::thread reader([&] { NativeASRCommandQueue::readStandardInput(queue, pipe->first.fd()); });
    std::ignore = pipe->second.write(input); // the reader stops reading at a bad line
    // Without this close the reader would wait for more input wherever no bad line stops it, and
    // the join would hang.
    pipe->second.close();
    reader.join();
    std::ignore = pipe->first; // closed by the reader
    // The reader has ended, so everything it queued is there: the shutdown comes last.
    std::vector<Json> out;
    do {
        out.push_back(*queue->take(0));
    } while (out.back()["op"] != "shutdown");
    return out;
}

std::string lineOf(size_t bytes) {
    const std::string frame = R"({"op":"cancel","pad":""})";
    std::string line = frame;
    // Pads inside the empty string, before its closing quote and brace. The frame is 24 bytes, so
    // 65536 takes 65512 fillers; a size below 24 would wrap around.
    line.insert(line.size() - 2, std::string(bytes - frame.size(), 'x'));
    return line;
}

} // namespace

class NativeASRCommandQueueTest : public marlet::testing::PlatformTest {};

TEST_F(NativeASRCommandQueueTest, ReaderStopsAtTheFirstBadLineAndQueuesShutdown) {
    const Json shutdown{{"op", "shutdown"}};
    struct Case {
        const char* name;
        std::string input;
        size_t commandsBeforeShutdown;
    };
    // The 65536-byte limit leaves the line feed out, and an empty line counts as bad.
    const Case cases[] = {
        {"end of input", "{\"op\":\"cancel\"}\n{\"op\":\"cancel\"}\n", 2},
        {"last line without a line feed", "{\"op\":\"cancel\"}\n{\"op\":\"cancel\"}", 2},
        {"CRLF", "{\"op\":\"cancel\"}\r\n", 1},
        {"65536 bytes exactly", lineOf(65536) + "\n{\"op\":\"cancel\"}\n", 2},
        {"65537 bytes", "{\"op\":\"cancel\"}\n" + lineOf(65537) + "\n{\"op\":\"cancel\"}\n", 1},
        {"empty line", "{\"op\":\"cancel\"}\n\n{\"op\":\"cancel\"}\n", 1},
        {"array", "[1,2]\n{\"op\":\"cancel\"}\n", 0},
        {"not JSON", "{\"op\":\n{\"op\":\"cancel\"}\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto commands = queued(c.input);
        ASSERT_EQ(commands.size(), c.commandsBeforeShutdown + 1);
        EXPECT_EQ(commands.back(), shutdown);
        for (size_t i = 0; i < c.commandsBeforeShutdown; ++i) {
            EXPECT_EQ(commands[i]["op"], "cancel");
        }
    }
}
