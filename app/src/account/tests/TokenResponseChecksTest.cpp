/*
 * Feeds token responses to the decoder under a fixed date and checks two results together: the
 * session that comes back, or none, and the lines the decoder added to the log. A valid answer
 * serves as the baseline; the table changes it in one place per case, or replaces the body
 * outright, and names the log line that must follow. The last test calls the token, user id and
 * e-mail checks directly, without a response around them.
 */
#include "account/TokenResponseChecks.hpp"

#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;
namespace Checks = TokenResponseChecks;

// A fixed date makes the expiry exact: a lifetime of 3600 must give a session that ends at
// 800003600, whatever the real clock says.
const platform::Date now{800000000};

// The baseline must pass by itself, since the cases change one field of it and blame a refusal on
// that change. It is built anew per call, so a change made for one case can't reach the next.
Json validAnswer() {
    return {{"access_token", "header.payload.signature"},
            {"refresh_token", "r3fr3sh"},
            {"expires_in", 3600},
            {"token_type", "bearer"},
            {"user", {{"id", "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13"}, {"email", "person@example.com"}}}};
}

// The log keeps growing while a test runs, so a call's own lines are told apart by position: the
// helper notes how many lines there were, runs the decoder, then drops that many from the front.
// This holds as long as nothing clears the log in between.
class TokenResponseChecksTest : public testing::AppTest {
protected:
    // The session, and the log lines the check wrote.
    std::pair<std::optional<StoredSession>, std::vector<std::string>>
    check(const std::optional<std::string>& body, std::string_view label = "refresh") {
        // Must be read before the decoder runs, or the new lines would be counted as old and
        // erased.
        const auto before = logLines().size();
        auto session = Checks::decodeTokenResponse(body, label, now);
        auto lines = logLines();
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
        return {session, lines};
    }
};

// Covers what is normalised on the way: an id in capitals comes back in lower case, and the blanks
// and line break around the e-mail are gone. The creation date is accepted without a log line, and
// no field of the expected session holds it.
TEST_F(TokenResponseChecksTest, AnAnswerThatPassesBecomesASessionAtTheClocksDate) {
    Json answer = validAnswer();
    answer["user"]["id"] = "4F6B0D52-9C3E-4A51-8D7E-2B1F0C9A6E13";
    answer["user"]["email"] = "  person@example.com\r\n";
    answer["user"]["created_at"] = "2025-01-15T09:30:00Z";
    const auto [session, lines] = check(answer.dump());
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(session, (StoredSession{"header.payload.signature", "r3fr3sh", now.sinceReference + 3600,
                                      "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13", "person@example.com"}));
}

// Limits are tried in pairs, the last value that passes beside the first that doesn't, so a shift
// by one in either direction fails a case.
TEST_F(TokenResponseChecksTest, EachCheckRefusesAtItsBoundaryWithItsOwnLine) {
    // Applies a change to a fresh baseline and returns the text, so the table can state just the
    // difference.
    auto with = [](auto change) {
        Json answer = validAnswer();
        change(answer);
        return answer.dump();
    };
    // Grows the baseline to an exact byte count by adding a member before the closing brace. The 9
    // is the fixed part of that member: eight characters for the comma, the quoted name, the colon
    // and the opening quote, and one for the closing quote. The requested size must be at least
    // the baseline plus 9, as the subtraction is unsigned.
    auto padded = [](std::size_t size) {
        std::string body = validAnswer().dump();
        body.insert(body.size() - 1, ",\"pad\":\"" + std::string(size - body.size() - 9, 'x') + "\"");
        return body;
    };
    // These four lines are shared by several cases: the log names the field that failed but not in
    // which way, so a wrong hyphen and a wrong letter in an id read the same.
    const std::string typeLine = "account/refresh: Supabase token response used an unsupported token type";
    const std::string idLine = "account/refresh: Supabase user ID was not a canonical UUID";
    const std::string emailLine = "account/refresh: Supabase user email was missing or invalid";
    const std::string createdLine = "account/refresh: Supabase account creation timestamp was invalid";
    struct Case {
        std::string name;
        // None stands for a response that came without a body, which has its own log line, unlike
        // an empty object.
        std::optional<std::string> body;
        // Doubles as the verdict: a case with a line expects no session, a case without one
        // expects a session and a silent log.
        std::optional<std::string> line; // none: passes
    };
    // Lengths count bytes, not characters: "abc" with U+2028 is reported as 6, because that
    // separator takes three bytes in UTF-8. A token refused for a blank inside gets the same line
    // as one that is too long. The e-mail limit counts the whole address: 308 letters plus the 12
    // bytes of "@example.com" make 320. Undecodable objects are logged by their top-level keys in
    // sorted order, without the values. Lifetimes may be fractional, above 0 and up to 86400.
    const Case cases[] = {
        {"no body", std::nullopt, "account/refresh: Supabase token response had no body"},
        {"65536 bytes", padded(65536), std::nullopt},
        {"65537 bytes", padded(65537), "account/refresh: Supabase token response exceeded the size limit"},
        {"an array", "[1,2]",
         "account/refresh: Supabase token response could not be decoded (keys: not-an-object)"},
        {"not JSON", "<html>",
         "account/refresh: Supabase token response could not be decoded (keys: not-an-object)"},
        {"the keys b and a", R"({"b":1,"a":{"secret":"value"}})",
         "account/refresh: Supabase token response could not be decoded (keys: a,b)"},
        {"an empty object", "{}", "account/refresh: Supabase token response could not be decoded (keys: )"},
        {"Bearer", with([](Json& a) { a["token_type"] = "Bearer"; }), std::nullopt},
        {"BEARER", with([](Json& a) { a["token_type"] = "BEARER"; }), std::nullopt},
        {"mac", with([](Json& a) { a["token_type"] = "mac"; }), typeLine},
        {"access token of 16384 bytes", with([](Json& a) { a["access_token"] = std::string(16384, 'a'); }),
         std::nullopt},
        {"access token of 16385 bytes", with([](Json& a) { a["access_token"] = std::string(16385, 'a'); }),
         "account/refresh: Supabase access token length was rejected (16385 bytes)"},
        {"access token with a space", with([](Json& a) { a["access_token"] = "abc def"; }),
         "account/refresh: Supabase access token length was rejected (7 bytes)"},
        {"access token with a line break", with([](Json& a) { a["access_token"] = "abc\xe2\x80\xa8"; }),
         "account/refresh: Supabase access token length was rejected (6 bytes)"},
        {"access token of other scripts", with([](Json& a) { a["access_token"] = "токен"; }), std::nullopt},
        {"refresh token of 4096 bytes", with([](Json& a) { a["refresh_token"] = std::string(4096, 'r'); }),
         std::nullopt},
        {"refresh token of 4097 bytes", with([](Json& a) { a["refresh_token"] = std::string(4097, 'r'); }),
         "account/refresh: Supabase refresh token length was rejected (4097 bytes)"},
        {"empty refresh token", with([](Json& a) { a["refresh_token"] = ""; }),
         "account/refresh: Supabase refresh token length was rejected (0 bytes)"},
        {"lifetime 86400", with([](Json& a) { a["expires_in"] = 86400; }), std::nullopt},
        {"lifetime 86400.5", with([](Json& a) { a["expires_in"] = 86400.5; }),
         "account/refresh: Supabase token lifetime was rejected (86400.5 seconds)"},
        {"lifetime 0", with([](Json& a) { a["expires_in"] = 0; }),
         "account/refresh: Supabase token lifetime was rejected (0.0 seconds)"},
        {"negative lifetime", with([](Json& a) { a["expires_in"] = -5; }),
         "account/refresh: Supabase token lifetime was rejected (-5.0 seconds)"},
        {"huge lifetime", with([](Json& a) { a["expires_in"] = 1e20; }),
         "account/refresh: Supabase token lifetime was rejected (1e+20 seconds)"},
        {"lifetime 0.5", with([](Json& a) { a["expires_in"] = 0.5; }), std::nullopt},
        {"id in braces", with([](Json& a) { a["user"]["id"] = "{4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13}"; }),
         idLine},
        {"id with spaces", with([](Json& a) { a["user"]["id"] = " 4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13 "; }),
         idLine},
        {"id without hyphens", with([](Json& a) { a["user"]["id"] = "4f6b0d529c3e4a518d7e2b1f0c9a6e13"; }),
         idLine},
        {"id with a letter past f",
         with([](Json& a) { a["user"]["id"] = "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e1g"; }), idLine},
        {"no e-mail", with([](Json& a) { a["user"].erase("email"); }), emailLine},
        {"null e-mail", with([](Json& a) { a["user"]["email"] = nullptr; }), emailLine},
        {"e-mail without @", with([](Json& a) { a["user"]["email"] = "person.example.com"; }), emailLine},
        {"e-mail with an inner space", with([](Json& a) { a["user"]["email"] = "per son@example.com"; }),
         emailLine},
        {"e-mail of 320 bytes",
         with([](Json& a) { a["user"]["email"] = std::string(308, 'p') + "@example.com"; }), std::nullopt},
        {"e-mail of 321 bytes",
         with([](Json& a) { a["user"]["email"] = std::string(309, 'p') + "@example.com"; }), emailLine},
        {"created in whole seconds", with([](Json& a) { a["user"]["created_at"] = "2025-01-15T09:30:00Z"; }),
         std::nullopt},
        {"created with milliseconds",
         with([](Json& a) { a["user"]["created_at"] = "2025-01-15T09:30:00.123+02:00"; }), std::nullopt},
        {"created null", with([](Json& a) { a["user"]["created_at"] = nullptr; }), std::nullopt},
        {"created yesterday", with([](Json& a) { a["user"]["created_at"] = "yesterday"; }), createdLine},
    };
    for (const auto& c : cases) {
        const auto [session, lines] = check(c.body);
        EXPECT_EQ(session.has_value(), !c.line) << c.name;
        // Comparing the whole list also catches a second line, so a refused response must stop at
        // its first failed check.
        EXPECT_EQ(lines, c.line ? std::vector<std::string>{*c.line} : std::vector<std::string>{}) << c.name;
    }
}

TEST_F(TokenResponseChecksTest, TheLabelNamesTheFlowAndNoValueIsLogged) {
    EXPECT_EQ(check(std::nullopt, "OAuth").second,
              std::vector<std::string>{"account/OAuth: Supabase token response had no body"});
    // Two fields are wrong at once, the type and the token with its space, so whichever check
    // refuses first has a secret at hand that it could have logged.
    Json secretBearing = validAnswer();
    secretBearing["token_type"] = "secret-type";
    secretBearing["access_token"] = "secret token";
    const auto [session, lines] = check(secretBearing.dump());
    // Reads the whole log rather than the lines of the last call, so a value written by anything
    // else during the test would be found too.
    for (const auto& line : logLines()) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("person@"), std::string::npos) << line;
    }
}

TEST(TokenFormsTest, TokensUserIdsAndAddressesKeepTheirForms) {
    // The second argument is the greatest length allowed, itself included: one byte passes at 1,
    // two don't. An empty token fails however much room there is.
    EXPECT_TRUE(Checks::isAcceptableToken("a", 1));
    EXPECT_FALSE(Checks::isAcceptableToken("ab", 1));
    EXPECT_FALSE(Checks::isAcceptableToken("", 10));
    // Beyond ASCII blanks the list has U+0085, U+2029, U+00A0 and U+3000 in UTF-8, so a check that
    // looked at single ASCII bytes would let them through.
    for (const char* blank :
         {"a b", "a\tb", "a\nb", "a\r\nb", "a\xc2\x85", "a\xe2\x80\xa9", "\xc2\xa0", "a\xe3\x80\x80"}) {
        EXPECT_FALSE(Checks::isAcceptableToken(blank, 100)) << blank;
        // A blank at the end is refused here, though the decoder accepts an address with blanks
        // around it: trimming is not part of this check.
        EXPECT_FALSE(Checks::isAcceptableEmail(std::string("p@e") + blank)) << blank;
    }
    EXPECT_EQ(Checks::canonicalUUID("4F6B0D52-9c3e-4A51-8d7e-2B1F0C9A6E13"),
              "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13");
    // Empty, one digit short, one digit long, a plus in place of a hyphen, and a hyphen moved by
    // one place. The last keeps the right length of 36, so counting characters is not enough.
    for (const char* refused :
         {"", "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e1", "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e133",
          "4f6b0d52+9c3e-4a51-8d7e-2b1f0c9a6e13", "4f6b0d5-29c3e-4a51-8d7e-2b1f0c9a6e13"}) {
        EXPECT_FALSE(Checks::canonicalUUID(refused)) << refused;
    }
    // The form asks for no text on either side of the @, so this is a rough filter and no proof of
    // a usable address.
    EXPECT_TRUE(Checks::isAcceptableEmail("@"));
    EXPECT_FALSE(Checks::isAcceptableEmail(""));
}

} // namespace
} // namespace marlet
