/*
 * Compares the exact bytes MultipartBody builds from a file part and fields, since a receiver
 * splits the body by its delimiters and line breaks.
 */
#include "platform/foundation/MultipartBody.hpp"

#include <gtest/gtest.h>

namespace marlet::platform {
namespace {

TEST(MultipartBodyTest, FilePartAloneIsFollowedByTheClosingDelimiter) {
    MultipartBody body("B-1");
    // The explicit lengths, 5 here and 115 below, keep the zero byte from ending the strings
    // early; file contents are binary.
    body.addFile("file", "rec.wav", "audio/wav", std::string("RI\0FF", 5));
    EXPECT_EQ(body.contentType(), "multipart/form-data; boundary=B-1");
    EXPECT_EQ(body.bytes(),
              std::string("--B-1\r\n"
                          "Content-Disposition: form-data; name=\"file\"; filename=\"rec.wav\"\r\n"
                          "Content-Type: audio/wav\r\n"
                          "\r\n"
                          "RI\0FF\r\n"
                          "--B-1--\r\n",
                          115));
}

TEST(MultipartBodyTest, FieldsFollowInOrderWithTheirValuesUnchanged) {
    MultipartBody body("B-2");
    body.addFile("file", "w.wav", "audio/wav", "");
    // The value has line breaks of its own, which are copied without escaping.
    body.addField("prompt", "line\r\n--B-2\r\nmore");
    body.addField("temperature", "0");
    // An empty file leaves two line breaks in a row: one ends the headers, the other the zero-byte
    // contents. Fields carry neither a filename nor a Content-Type.
    EXPECT_EQ(body.bytes(), "--B-2\r\n"
                            "Content-Disposition: form-data; name=\"file\"; filename=\"w.wav\"\r\n"
                            "Content-Type: audio/wav\r\n"
                            "\r\n"
                            "\r\n"
                            "--B-2\r\n"
                            "Content-Disposition: form-data; name=\"prompt\"\r\n"
                            "\r\n"
                            "line\r\n--B-2\r\nmore\r\n"
                            "--B-2\r\n"
                            "Content-Disposition: form-data; name=\"temperature\"\r\n"
                            "\r\n"
                            "0\r\n"
                            "--B-2--\r\n");
}

} // namespace
} // namespace marlet::platform
