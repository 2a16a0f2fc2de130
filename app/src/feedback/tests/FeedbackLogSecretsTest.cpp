#include "feedback/FeedbackLogSanitizer.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/support/AppTest.hpp"

#include <functional>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Lines = std::vector<std::string>;
using platform::Text;

Lines scrubbed(const Lines& lines) {
    FeedbackLogSanitizer::Context context;
    context.homeDirectory = "";
    FeedbackLogSanitizer sanitizer(std::move(context));
    sanitizer.learn(lines);
    return sanitizer.sanitize(lines);
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    return Text::joined(parts, separator);
}

std::string capitalized(const std::string& word) {
    const std::string first = Text::graphemes(word).front();
    return Text::uppercased(first) + word.substr(first.size());
}

std::vector<std::string> capitalizedAll(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    std::ranges::transform(words, std::back_inserter(out), capitalized);
    return out;
}

// Every byte but the unreserved ones percent-escaped, as a form or a query string carries text.
std::string urlEncoded(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

// The secrets' vocabulary as a key spells it in words.
const std::vector<std::vector<std::string>> vocabulary = {
    {"token"},
    {"secret"},
    {"password"},
    {"passwd"},
    {"pwd"},
    {"pass"},
    {"passphrase"},
    {"passcode"},
    {"pin"},
    {"auth"},
    {"authorization"},
    {"credential"},
    {"credentials"},
    {"cookie"},
    {"cookies"},
    {"session"},
    {"sessionid"},
    {"sessid"},
    {"sid"},
    {"signature"},
    {"sig"},
    {"otp"},
    {"totp"},
    {"jwt"},
    {"csrf"},
    {"xsrf"},
    {"bearer"},
    {"пароль"},
    {"токен"},
    {"ключ"},
    {"секрет"},
    {"api", "key"},
    {"private", "key"},
    {"access", "key"},
    {"client", "key"},
    {"signing", "key"},
    {"license", "key"},
    {"code", "verifier"},
    {"recovery", "code"},
};

// A key of these words in each convention a line may spell it in.
std::vector<std::string> keySpellings(const std::vector<std::string>& words) {
    const bool latin = Text::script(words.front()) == platform::Script::latin;
    const std::string prefix = latin ? "user" : "мой";
    return {
        joined(words, ""),                                              // lower, run together
        Text::uppercased(joined(words, "_")),                           // UPPER
        prefix + joined(capitalizedAll(words), ""),                     // camelCase compound
        prefix + "_" + joined(words, "_"),                              // snake
        capitalized(prefix) + "-" + joined(capitalizedAll(words), "-"), // kebab, as headers have it
        prefix + "." + joined(words, "."),                              // dotted
        joined(words, " "),                                             // spaced
        prefix + " " + joined(words, " "),                              // with a word before
    };
}

struct Shape {
    std::string name;
    std::function<Lines(const std::string& key, const std::string& value)> lines;
};

// Each form a line carries a value in after its key: plain with each separator and quoting, on the
// next line, as JSON, as JSON escaped into a string, in a query string, in a URL-encoded body, as a
// header.
std::vector<Shape> shapes(bool quotedValues) {
    std::vector<Shape> all;
    const std::vector<std::string> quotes =
        quotedValues ? std::vector<std::string>{"", "\"", "'"} : std::vector<std::string>{"", "'"};
    for (const std::string separator : {"=", ":", ": ", " = ", " => "}) {
        for (const auto& quote : quotes) {
            all.push_back(
                {"plain " + separator + quote, [=](const std::string& key, const std::string& value) {
                     return Lines{"09:14:02 account: retry with " + key + separator + quote + value + quote +
                                  " in 3 s"};
                 }});
            all.push_back(
                {"next line " + separator + quote, [=](const std::string& key, const std::string& value) {
                     return Lines{"09:14:02 account: settings " + key + separator,
                                  "    " + quote + value + quote};
                 }});
        }
    }
    all.push_back({"query", [](const std::string& key, const std::string& value) {
                       return Lines{"09:14:02 GET /v1/items?page=2&" + urlEncoded(key) + "=" +
                                    urlEncoded(value) + "&lang=en"};
                   }});
    all.push_back({"url-encoded body", [](const std::string& key, const std::string& value) {
                       return Lines{"09:14:02 POST /v1/grant form=" +
                                    urlEncoded("grant=refresh&" + key + "=" + value + "&scope=all")};
                   }});
    all.push_back({"header", [](const std::string& key, const std::string& value) {
                       return Lines{"09:14:02 " + key + ": " + value};
                   }});
    return all;
}

std::vector<Shape> jsonShapes() {
    return {{"json",
             [](const std::string& key, const std::string& value) {
                 return Lines{R"(09:14:02 reply {"status": "ok", ")" + key + R"(": ")" + value +
                              R"(", "n": 2})"};
             }},
            {"compact json",
             [](const std::string& key, const std::string& value) {
                 return Lines{R"(09:14:02 reply {"status":"ok",")" + key + R"(":")" + value + R"("})"};
             }},
            {"escaped json", [](const std::string& key, const std::string& value) {
                 return Lines{R"(09:14:02 body "{\"id\":1,\")" + key + R"(\":\")" + value + R"(\"}")"};
             }}};
}

// Runs of four characters of the value, as it stands and escaped for a URL.
std::vector<std::string> runsOf(const std::string& value) {
    std::vector<std::string> runs;
    for (const std::string& form : {value, urlEncoded(value)}) {
        for (std::size_t at = 0; at + 4 <= form.size(); ++at) {
            runs.push_back(form.substr(at, 4));
        }
    }
    return runs;
}

class FeedbackLogSecretsTest : public testing::AppTest {};

// Every word of the vocabulary in every key convention, after every separator and quoting, in every
// form a line carries a value in, for short, symbol-laden and long values: nothing of four characters
// of the value reaches the report.
TEST_F(FeedbackLogSecretsTest, NoRunOfASecretsValueReachesTheReportInAnySpellingOrForm) {
    const std::string values[] = {"hZq8wj", "Jq#8z!Wv$2x@", "rT5kLm2QxW9pZb7NcV3hJd8FgY6sKa4Xe1Uo0PiM"};
    std::vector<Shape> forms = shapes(true);
    std::ranges::move(jsonShapes(), std::back_inserter(forms));
    int cases = 0;
    int leaks = 0;
    for (const auto& words : vocabulary) {
        for (const auto& key : keySpellings(words)) {
            for (const auto& shape : forms) {
                for (const auto& value : values) {
                    ++cases;
                    const Lines lines = shape.lines(key, value);
                    const std::string report = joined(scrubbed(lines), "\n");
                    const bool leaked = std::ranges::any_of(runsOf(value), [&](const std::string& run) {
                        return report.find(run) != std::string::npos;
                    });
                    if (leaked && ++leaks <= 20) {
                        ADD_FAILURE() << shape.name << " | " << key << " | " << value << "\n  "
                                      << joined(lines, "\n  ") << "\n→ " << report;
                    }
                }
            }
        }
    }
    EXPECT_EQ(leaks, 0) << "of " << cases;
}

// Keys that mean no secret, and a secret's value that only says whether it is there, stay as they
// are in the same forms.
TEST_F(FeedbackLogSecretsTest, KeysThatMeanNoSecretKeepTheirValues) {
    const std::vector<std::string> keys = {
        "status",          "count",      "model",        "path",       "max_tokens",  "tokens",
        "secretary",       "bypass",     "compass",      "passenger",  "keyboard",    "key",
        "author",          "sessions",   "tokenizer",    "token_type", "tokenKind",   "session_count",
        "password-length", "PIN_LEN",    "cookie.size",  "token_ttl",  "tokenExpiry", "session_expires",
        "cookie_age",      "authStatus", "token_format", "auth_scheme"};
    const auto check = [](const std::string& key, const std::string& value) {
        for (const auto& shape : shapes(false)) {
            const Lines lines = shape.lines(key, value);
            EXPECT_EQ(scrubbed(lines), lines) << shape.name << " | " << key << " | " << value;
        }
        for (const auto& shape : jsonShapes()) {
            const Lines lines = shape.lines(key, value);
            EXPECT_THAT(joined(scrubbed(lines), "\n"), Not(HasSubstr("<token>")))
                << shape.name << " | " << key;
        }
    };
    for (const auto& key : keys) {
        check(key, "ready42");
    }
    for (const std::string state : {"yes", "no", "true", "false", "on", "off", "enabled", "disabled", "none",
                                    "null", "absent", "present", "missing"}) {
        check("auth_token", state);
    }
}

// Headers that carry credentials lose them whole, the credential after a scheme goes in running text,
// and the forms a log also carries values in beyond the pairs.
TEST_F(FeedbackLogSecretsTest, HeadersSchemesAndTheOtherFormsLoseTheirCredentials) {
    const std::pair<std::string, std::string> cases[] = {
        {"Authorization: Token abc12345", "Authorization: <token>"},
        {"> proxy-authorization: Digest username=\"anna\", realm=\"x\", response=\"6629fae4\"",
         "> proxy-authorization: <token>"},
        {"X-Upstream-Authorization: two words", "X-Upstream-Authorization: <token>"},
        {"Cookie: session=abc1; theme=dark; sb-refresh=xyz9",
         "Cookie: session=<token>; theme=<token>; sb-refresh=<token>"},
        {"Set-Cookie: sb-refresh=v1.Qm9s; Path=/; HttpOnly; Secure; bare",
         "Set-Cookie: sb-refresh=<token>; Path=<token>; HttpOnly; Secure; <token>"},
        {"sending Bearer sk-abc123 to the gateway", "sending Bearer <token> to the gateway"},
        {"retry with Basic dXNlcjpwYXNz, then Bearer abc.def.",
         "retry with Basic <token>, then Bearer <token>."},
        {"gave Token abc12345 and token 9f8e7d6c", "gave Token <token> and token <token>"},
        {"sent Digest response=6629fae4, nc=00000001 done", "sent Digest <token> done"},
        {"authorization=Bearer plainword rest", "authorization=<token> rest"},
        {"the token is set, Basic setup, the bearer of news, Digest mismatch, token_type=bearer "
         "expires_in=3600",
         "the token is set, Basic setup, the bearer of news, Digest mismatch, token_type=bearer "
         "expires_in=3600"},
        {"php $config['db_password'] = 'hunter2'; $_GET[token]=abc1",
         "php $config['db_password'] = '<token>'; $_GET[token]=<token>"},
        {"exec corrector --api-key k3yVal --port 8080 -pwd hunter --verbose",
         "exec corrector --api-key <token> --port 8080 -pwd <token> --verbose"},
        {"xml <Password>hunter2</Password><user>anna</user>",
         "xml <Password><token></Password><user>anna</user>"},
        {"html {&quot;token&quot;:&quot;hZq8wj&quot;}", "html {&quot;token&quot;:&quot;<token>&quot;}"},
        {"json {\"password\": \"a \\\"quoted\\\" one\", \"n\": 1}", "json {«…»: \"<token>\", «…»: 1}"},
        {"data=%7B%22pwd%22%3A%22hZq8wj%22%7D", "data=%7B%22pwd%22%3A%22<token>%22%7D"},
        {"js \\u0022pwd\\u0022:\\u0022hZq8wj\\u0022 \\\\u0022otp\\\\u0022:\\\\u0022hZq8wj\\\\u0022",
         "js \\u0022pwd\\u0022:\\u0022<token>\\u0022 \\\\u0022otp\\\\u0022:\\\\u0022<token>\\\\u0022"},
        {"list \"cookies\": [\"a=1\", \"b=2\"], \"n\": 1", "list «…»: <token>, «…»: 1"},
        {"Новый пароль: qwerty12, Session ID: 8f3a2c", "Новый пароль: <token>, Session ID: <token>"},
        {"Whole-file pass not asked: the worker is still starting",
         "Whole-file pass not asked: the worker is still starting"},
        {"09:14:02 account/session: restored the session", "09:14:02 account/session: restored the session"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(scrubbed({in}), Lines{out}) << in;
    }
    EXPECT_EQ(scrubbed({"09:14:02 config password:", "", "  hunter2 # set by hand", "09:14:03 audio: ready"}),
              (Lines{"09:14:02 config password:", "", "  <token> # set by hand", "09:14:03 audio: ready"}))
        << "a value waits over an empty line";
    EXPECT_EQ(scrubbed({"09:14:02 config token:", "09:14:03 audio: ready"}),
              (Lines{"09:14:02 config token:", "09:14:03 audio: ready"}))
        << "the log's next line is no value";
}

} // namespace
} // namespace marlet
