/*
 * Exercises the JSON helpers from text to value and back: parsing with a kind and offset on
 * failure, dumping, measuring a dump, reading typed members, carrying raw bytes, and splitting a
 * container without building values. Failures come back as errors, empty optionals or null
 * pointers, and the tests check which one a caller gets. Several tests chain the helpers, so the
 * byte round trip also passes through dumpJson and parseJson.
 */
#include "platform/foundation/Json.hpp"

#include <gtest/gtest.h>

using namespace marlet::platform;

TEST(Json, ParsesAndReportsWhereSyntaxFails) {
    auto ok = parseJson(R"({"a": [1, 2.5, "x"], "b": null})");
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)["a"][1], 2.5);

    for (std::string_view bad : {"", "{", R"({"a": 1,})", "[1] trailing", "\"\\uZZZZ\""}) {
        auto error = parseJson(bad);
        ASSERT_FALSE(error) << bad;
        EXPECT_EQ(error.error().kind, JsonError::Kind::syntax) << bad;
        EXPECT_FALSE(error.error().message.empty());
    }
    // The offset counts bytes up to and including the offending one: the closing brace is the
    // ninth byte, at index 8.
    EXPECT_EQ(parseJson(R"({"a": 1,})").error().offset, 9u);
}

TEST(Json, RefusesNestingBeyondTheLimit) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The limit is inclusive, and objects and arrays count alike: one object around maxJsonDepth -
    // 1 arrays just fits.
    EXPECT_TRUE(parseJson(nested(maxJsonDepth)));
    EXPECT_TRUE(parseJson("{\"a\": " + nested(maxJsonDepth - 1) + "}"));
    for (const std::string& deep :
         {nested(maxJsonDepth + 1), "{\"a\": " + nested(maxJsonDepth) + "}", nested(100000),
          // quotes and brackets inside strings neither hide nor add a level
          "[\"\\\"]\", " + nested(maxJsonDepth) + "]"}) {
        // In the last case the outer bracket makes maxJsonDepth + 1 levels. A scan that took the
        // escaped quote for the end of the string would let the bracket after it close that level,
        // and would count one too few.
        auto parsed = parseJson(deep);
        ASSERT_FALSE(parsed) << deep.size();
        EXPECT_EQ(parsed.error().kind, JsonError::Kind::tooDeep);
    }
}

TEST(Json, DumpNeverThrowsOnInvalidUtf8) {
    Json value = {{"text", std::string("ok \xff end")}};
    // The single bad byte becomes the three bytes of U+FFFD, and the text around it stays as it
    // was.
    EXPECT_EQ(dumpJson(value), "{\"text\":\"ok \xef\xbf\xbd end\"}");
}

// Every kind of byte a string may hold, each kind of value, and text that is not UTF-8, which the
// dump writes as U+FFFD.
TEST(Json, TheDumpedLengthIsTheLengthOfTheDump) {
    std::string everyByte;
    // Stops below 0x80 because higher bytes are valid only inside multi-byte sequences. The range
    // takes in control characters, the quote and the backslash, whose escaped forms are longer
    // than one byte.
    for (int c = 0; c < 0x80; ++c) {
        everyByte += static_cast<char>(c);
    }
    // The length cannot be taken from the input size: the one-byte string \xff dumps as five
    // bytes, two quotes and a three-byte U+FFFD. Keys need the same treatment as values, hence the
    // last case.
    const Json cases[] = {
        "",
        everyByte,
        "\xc2\x80 \x7f \xef\xbf\xbf \xf4\x8f\xbf\xbf «Привет» 😀",
        std::string(
            "stray \x80, cut \xe2\x82, overlong \xc0\xaf, surrogate \xed\xa0\x80, past \xf4\x90\x80\x80"),
        std::string("\xff"),
        nullptr,
        true,
        false,
        0,
        -42,
        18446744073709551615ull,
        700000000.1234567,
        1e300,
        Json::array(),
        Json::object(),
        Json::array({1, "two", Json::array({3.5, nullptr}), Json::object()}),
        Json{{"date", 1700000000.5}, {"id", "A\"B"}, {"pinned", false}, {"text", "line\n\ttab"}},
        Json{{"key \"quoted\"\n", Json{{"\xff", Json::array({"\x01"})}}}},
    };
    for (const Json& value : cases) {
        EXPECT_EQ(dumpedJsonLength(value), dumpJson(value).size()) << dumpJson(value);
    }
}

TEST(Json, TypedMembersReadOnlyTheirOwnType) {
    Json object = {
        {"s", "text"},         {"b", true},         {"i", 7}, {"d", 2.5}, {"big", 18446744073709551615ull},
        {"o", Json::object()}, {"a", Json::array()}};
    EXPECT_EQ(jsonString(object, "s"), "text");
    EXPECT_EQ(jsonString(object, "i"), std::nullopt);
    EXPECT_EQ(jsonBool(object, "b"), true);
    EXPECT_EQ(jsonBool(object, "i"), std::nullopt);
    EXPECT_EQ(jsonInt(object, "i"), 7);
    EXPECT_EQ(jsonInt(object, "d"), std::nullopt);
    // 18446744073709551615 is 2^64 - 1, beyond a signed 64-bit integer, so the result is absent
    // rather than wrapped.
    EXPECT_EQ(jsonInt(object, "big"), std::nullopt);
    // The one widening allowed here: an integer member also reads as a double, while jsonInt
    // refuses 2.5 instead of cutting it.
    EXPECT_EQ(jsonDouble(object, "i"), 7.0);
    EXPECT_EQ(jsonDouble(object, "s"), std::nullopt);
    EXPECT_NE(jsonObject(object, "o"), nullptr);
    EXPECT_EQ(jsonObject(object, "a"), nullptr);
    EXPECT_NE(jsonArray(object, "a"), nullptr);
    // The pointer leads to the member inside the object, not to a copy, so it is good only while
    // the object keeps that member.
    EXPECT_EQ(jsonMember(object, "i"), &object["i"]);
    EXPECT_EQ(jsonMember(object, "a"), &object["a"]);
    EXPECT_EQ(jsonMember(object, "missing"), nullptr);
    EXPECT_EQ(jsonMember(Json::array({1}), "s"), nullptr);
    EXPECT_EQ(jsonString(object, "missing"), std::nullopt);
    EXPECT_EQ(jsonString(Json::array({1}), "s"), std::nullopt);
}

TEST(Json, BytesRoundTripAndBadEncodingsAreAbsent) {
    // Lengths 0 to 3 go through each base64 padding: none, two signs, one sign, none. The last
    // string needs its length spelled out, since it starts with a zero byte.
    for (std::string bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                              std::string("\0\xff\x10 binary", 10)}) {
        auto back = bytesFromJson(parseJson(dumpJson(jsonFromBytes(bytes))).value());
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, bytes);
    }
    EXPECT_EQ(jsonFromBytes("hello")["$data"], "aGVsbG8=");
    // In order: padding missing, a space inside, a number instead of text, a second member beside
    // $data, and a bare string without the wrapping object.
    for (const char* bad : {R"({"$data": "aGVsbG8"})", R"({"$data": "aGV sbG8="})", R"({"$data": 5})",
                            R"({"$data": "aGVsbG8=", "x": 1})", R"("aGVsbG8=")"}) {
        EXPECT_EQ(bytesFromJson(parseJson(bad).value()), std::nullopt) << bad;
    }
}

TEST(Json, AContainerSplitsIntoItsTopLevelPartsWhateverTheyHold) {
    struct Case {
        std::string text;
        std::optional<std::vector<std::pair<std::string, std::string>>> parts; // none: no container
    };
    // Parts are pieces of the source text: keys keep their quotes and escapes, array elements have
    // an empty key, and the byte \xe9 passes through though it is not valid UTF-8.
    const Case cases[] = {
        {R"({ "a" : 1 , "b\"]" : {"c": [1, "}"]} })",
         {{{R"("a")", "1"}, {R"("b\"]")", R"({"c": [1, "}"]})"}}}},
        {"[\"caf\xe9\", {\"x\": 2}, 3]", {{{"", "\"caf\xe9\""}, {"", R"({"x": 2})"}, {"", "3"}}}},
        {" {} ", {{}}},
        {"[]", {{}}},
        {R"({"a": 1)", std::nullopt},
        {R"({"a" 1})", std::nullopt},
        {R"({"a": })", std::nullopt},
        {R"([1, 2} )", std::nullopt},
        {R"({"a": 1} x)", std::nullopt},
        {R"("text")", std::nullopt},
        {R"(["open)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto split = splitJsonContainer(c.text);
        ASSERT_EQ(split.has_value(), c.parts.has_value());
        if (!split) {
            continue;
        }
        std::vector<std::pair<std::string, std::string>> parts;
        for (const auto& part : split->parts) {
            parts.emplace_back(part.key, part.value);
        }
        EXPECT_EQ(parts, *c.parts);
        // The text is an object when its first non-space character is its first opening brace. In
        // the array holding {"x": 2} these are at 0 and 9, so isObject must be false.
        EXPECT_EQ(split->isObject, c.text.find_first_not_of(' ') == c.text.find('{'));
    }
}
