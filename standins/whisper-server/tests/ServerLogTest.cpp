/*
 * Checks clientText against a table of values, limits and expected quotes, covering both the
 * escaping and the cut.
 */
#include "standins/whisper-server/src/ServerLog.hpp"

#include <gtest/gtest.h>

namespace marlet::standins::whisper {
namespace {

TEST(ServerLogTest, ClientTextIsEscapedAndCut) {
    struct Row {
        const char* what;
        std::string value;
        std::size_t limit;
        std::string quoted;
    };
    // U+009B is valid UTF-8 yet a control, so both its bytes are escaped; its literal is split
    // because a following b would be read as another hex digit. In the last row the limit 4 falls
    // inside the two-byte д, so the cut moves to 5 of 6 bytes.
    const Row rows[] = {
        {"plain", "rec.wav", 64, "rec.wav"},
        {"Cyrillic", "запись.wav", 64, "запись.wav"},
        {"an escape sequence", "a\x1b[2Jb", 64, "a\\x1b[2Jb"},
        {"a line break and delete", "a\nb\x7f", 64, "a\\x0ab\\x7f"},
        {"a C1 control",
         "a\xc2\x9b"
         "b",
         64, "a\\xc2\\x9bb"},
        {"bytes that are not UTF-8", "\xff\xc3(\xed\xa0\x80", 64, "\\xff\\xc3(\\xed\\xa0\\x80"},
        {"exactly the limit", "abcd", 4, "abcd"},
        {"one byte beyond", "abcde", 4, "abcd... (5 bytes)"},
        {"a character across the limit", "abcдe", 4, "abcд... (6 bytes)"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(clientText(row.value, row.limit), row.quoted) << row.what;
    }
}

} // namespace
} // namespace marlet::standins::whisper
