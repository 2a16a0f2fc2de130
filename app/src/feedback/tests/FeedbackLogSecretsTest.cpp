/*
 * Log lines go through the sanitizer and its output is searched or compared, so a secret that
 * survives and a harmless word that disappears both fail a test. The first two tests multiply
 * generated keys, values and line shapes; the others list inputs beside their exact expected
 * output. `scrubbed` takes a list of lines as one log, because a key at the end of one line can
 * claim a value further down, and `joined` makes one string of the result for searching. The last
 * test also asks `isSecretKey` directly, with no line around the key.
 */
#include "feedback/FeedbackLogSecrets.hpp"

#include "feedback/FeedbackLogSanitizer.hpp"
#include "feedback/tests/FeedbackLogSecretKeys.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/support/AppTest.hpp"

#include <functional>
#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using platform::Text;
using testing::joined;
using testing::Lines;
using testing::scrubbed;

// The keys of the fixture, each in every convention: other software's keys and the sign-in forms'
// labels of every language (a phrase whose head comes first is not written run together).
std::vector<std::pair<std::string, std::string>> fixtureKeys() {
    // The first half of a pair is where the key comes from, "software" or a language. It plays no
    // part in the check and is there for the failure message.
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& words : testing::keysOfCommonSoftware) {
        for (const auto& key : testing::keySpellings(words)) {
            keys.emplace_back("software", key);
        }
    }
    for (const auto& label : testing::signInLabels) {
        const auto spellings = testing::keySpellings(label.words);
        // Spelling 0 is the run-together one, so a label that is not written that way starts at 1.
        // This relies on the order in which `keySpellings` returns its results: if that changes,
        // the wrong spelling is dropped without an error.
        for (std::size_t i = label.runsTogether ? 0 : 1; i < spellings.size(); ++i) {
            keys.emplace_back(label.language, spellings[i]);
        }
    }
    return keys;
}

class FeedbackLogSecretsTest : public testing::AppTest {};

// Every key of other software and every sign-in label of every language in every key convention, after
// every separator and quoting, in every form a line carries a value in, for short, symbol-laden and
// long values: nothing of four characters of the value reaches the report.
TEST_F(FeedbackLogSecretsTest, NoRunOfASecretsValueReachesTheReportInAnySpellingOrForm) {
    // Lengths of 6, 12 and 40 characters. They must share no run with a key or with the fixed text
    // of a shape, since those may rightly stay in the report and would then count as a leak.
    const std::string values[] = {"hZq8wj", "Jq#8z!Wv$2x@", "rT5kLm2QxW9pZb7NcV3hJd8FgY6sKa4Xe1Uo0PiM"};
    std::vector<testing::Shape> forms = testing::shapes(true);
    std::ranges::move(testing::jsonShapes(), std::back_inserter(forms));
    std::ranges::move(testing::spacedShapes(), std::back_inserter(forms));
    int cases = 0;
    int leaks = 0;
    for (const auto& [source, key] : fixtureKeys()) {
        {
            for (const auto& shape : forms) {
                for (const auto& value : values) {
                    ++cases;
                    const Lines lines = shape.lines(key, value);
                    const std::string report = joined(scrubbed(lines), "\n");
                    // Searching for runs instead of the whole value also catches a value that was
                    // cut short or replaced in part: if "hZq8wj" left "q8wj" behind, the whole
                    // value would be gone but the run would still be found.
                    const bool leaked = std::ranges::any_of(testing::runsOf(value), [&](const std::string& run) {
                        return report.find(run) != std::string::npos;
                    });
                    // The counter goes up for each leak, but the details are printed for the first
                    // 20, so that one broken rule does not flood the output with thousands of
                    // cases. The total is still checked after the loops.
                    if (leaked && ++leaks <= 20) {
                        ADD_FAILURE() << shape.name << " | " << source << " | " << key << " | " << value << "\n  "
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
    // Near misses: words that merely contain a secret word ("bypass", "secretary", "tokenizer"),
    // and keys whose last word turns a secret into a fact about it, such as its length, age or
    // type ("password-length", "cookie_age", "tokenKind").
    const std::vector<std::string> keys = {
        "status",          "count",      "model",        "path",       "max_tokens",  "secretary",
        "bypass",          "compass",    "passenger",    "keyboard",   "key",         "author",
        "tokenizer",       "token_type", "tokenKind",    "session_count", "password-length", "PIN_LEN",
        "cookie.size",     "token_ttl",  "tokenExpiry",  "session_expires", "cookie_age", "authStatus",
        "token_format",    "auth_scheme"};
    // Plain shapes must come back unchanged. JSON shapes can't be compared that way, because the
    // sanitizer also replaces JSON keys with «…» for reasons of its own, so there the check is
    // that no <token> appears.
    const auto check = [](const std::string& key, const std::string& value) {
        for (const auto& shape : testing::shapes(false)) {
            const Lines lines = shape.lines(key, value);
            EXPECT_EQ(scrubbed(lines), lines) << shape.name << " | " << key << " | " << value;
        }
        for (const auto& shape : testing::jsonShapes()) {
            const Lines lines = shape.lines(key, value);
            EXPECT_THAT(joined(scrubbed(lines), "\n"), Not(HasSubstr("<token>")))
                << shape.name << " | " << key;
        }
    };
    // "ready42" is none of the state words below, so here it is the key that has to save the
    // value. The next loop turns this round: the key means a secret and the value alone decides.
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
    // What stays matters as much as what goes. A cookie header keeps its names and loses the
    // values, so "Path=/" becomes "Path=<token>", while the flags HttpOnly and Secure stay and the
    // unknown word "bare" goes. After a scheme in running text the next word has to look like a
    // credential: "Basic dXNlcjpwYXNz" loses it, "Basic setup" and "Digest mismatch" do not.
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
        {"xml <Password>hunter2</Password><user>anna</user><hint>password</hint>",
         "xml <Password><token></Password><user>anna</user><hint>password</hint>"},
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
    // The search for the value passes the empty second line and takes "hunter2" from the third.
    // The indent before it and the remark after it stay.
    EXPECT_EQ(scrubbed({"09:14:02 config password:", "", "  hunter2 # set by hand", "09:14:03 audio: ready"}),
              (Lines{"09:14:02 config password:", "", "  <token> # set by hand", "09:14:03 audio: ready"}))
        << "a value waits over an empty line";
    // A line that opens with a time starts a new log entry, so it ends the wait for a value and is
    // left whole.
    EXPECT_EQ(scrubbed({"09:14:02 config token:", "09:14:03 audio: ready"}),
              (Lines{"09:14:02 config token:", "09:14:03 audio: ready"}))
        << "the log's next line is no value";
    // Once "hZq8wj" has been taken the wait is over. Without that limit, ordinary lines after a
    // key would vanish too.
    EXPECT_EQ(scrubbed({"09:14:02 config token:", "hZq8wj", "  keep me"}),
              (Lines{"09:14:02 config token:", "<token>", "  keep me"}))
        << "one value, from the line's start";
}

// A line escaped with percent signs, backslashes or character references is read as its escapes say,
// in either letter case of their digits, and only the value goes: the escapes around it stay.
TEST_F(FeedbackLogSecretsTest, EscapedTextIsReadAsItsEscapesSay) {
    const std::pair<std::string, std::string> cases[] = {
        {"q=%73%69%67%3dhZq8wj&x=1", "q=%73%69%67%3d<token>&x=1"},
        {"q=user%5fpwd%3AhZq8wj%26x%3D1", "q=user%5fpwd%3A<token>%26x%3D1"},
        {"q=user%5Fotp%3ahZq8wj+next", "q=user%5Fotp%3a<token>+next"},
        {"q=%50%57%44%3D%E2%80%9ChZq8wj%E2%80%9D%20ok", "q=%50%57%44%3D%E2%80%9C<token>%E2%80%9D%20ok"},
        {"q=%D0%BF%D0%B0%D1%80%D0%BE%D0%BB%D1%8C%3D%C2%ABhZq8wj%C2%BB",
         "q=%D0%BF%D0%B0%D1%80%D0%BE%D0%BB%D1%8C%3D%C2%AB<token>%C2%BB"},
        {"q=%F0%9F%94%91%20pwd%3D%F0%9F%94%91hZq8wj%FF%20ok", "q=%F0%9F%94%91%20pwd%3D<token>%20ok"},
        {"q=%3g%ZZ%7 pwd%2=hZq8wj", "q=%3g%ZZ%7 pwd%2=hZq8wj"},
        {"q=%%70wd=hZq8wj", "q=%%70wd=<token>"},
        {R"(s=\u0070\u0077\u0064=hZq8wj next)", R"(s=\u0070\u0077\u0064=<token> next)"},
        {R"(s=\u{70}\u{77}\u{64}:hZq8wj next \u{110000}pwd)",
         R"(s=\u{70}\u{77}\u{64}:<token> next \u{110000}pwd)"},
        {R"(a\tpwd=hZq8wj\tb\npwd=hZq8wj\nc\rpwd=hZq8wj\rd)",
         R"(a\tpwd=<token>\tb\npwd=<token>\nc\rpwd=<token>\rd)"},
        {R"({\'pwd\': \'hZq8wj two\'} \`otp\`=\`hZq8wj two\`)",
         R"({\'pwd\': \'<token>\'} \`otp\`=\`<token>\`)"},
        {R"(\q\pwd=hZq8wj)", R"(\q\pwd=<token>)"},
        {"h={&#34;pwd&#34;:&#x22;hZq8wj two&#X22;}", "h={&#34;pwd&#34;:&#x22;<token>&#X22;}"},
        {"&apos;pwd&apos;=&apos;hZq8wj two&apos; &lt;otp&gt;hZq8wj two&lt;/otp&gt;",
         "&apos;pwd&apos;=&apos;<token>&apos; &lt;otp&gt;<token>&lt;/otp&gt;"},
        {"{&#1234567;pwd&verylongname;}", "{&#1234567;pwd&verylongname;}"},
        {"q=pwd%252525253DhZq8wj", "q=pwd%252525253D<token>"},
        {R"(q=pwd%252525253DhZq8wj \q &x; \u{70x}wd=hZq8wj)",
         R"(q=pwd%252525253D<token> \q &x; \u{70x}wd=hZq8wj)"},
        {"pwd&#61a;hZq8wj pwd&#61;hZq8wj", "pwd&#61a;hZq8wj pwd&#61;<token>"},
        {"pwd=hZq8wj&#33; ok pwd=hZq8wj&#33;", "pwd=<token> ok pwd=<token>"},
        {"q=pwd%3D%C3%41%20ok", "q=pwd%3D<token>%20ok"},
        {"api+key=hZq8wj", "api+key=hZq8wj"},
        {"api+key=hZq8wj%20", "api+key=<token>%20"},
        {R"({\'pwd\':\'hZq8wj\t\'} {\'otp\':\'hZq8wj\u0041\'} {\'sid\':\'\uD83D\uDE00hZq8wj\'})",
         R"({\'pwd\':\'<token>\'} {\'otp\':\'<token>\'} {\'sid\':\'<token>\'})"},
        {R"(pwd=\u0022hZq8wj\u0022)", R"(pwd=\u0022<token>\u0022)"},
        {"q=pwd%3D%27hZq8wj+%27 q=pwd%3D%C3%26x%3D1", "q=pwd%3D%27<token>%27 q=pwd%3D<token>%26x%3D1"},
        {R"(end \u \u{ \u00 % %4 & &# \)", R"(end \u \u{ \u00 % %4 & &# \)"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(scrubbed({in}), Lines{out}) << in;
    }
}

// Where a key and its value start and end: the signs that are no separator, the keys a subscript or
// quotes hold, the blank that joins two words of a key and the values that say nothing secret.
TEST_F(FeedbackLogSecretsTest, AKeyAndItsValueAreReadToTheirEdges) {
    // A sign inside an unbroken run belongs to the value, so "hZq8wj;x" goes whole, but in
    // "hZq8wj; x=1" the blank after the semicolon ends it, and in "hZq8wj|y: 2" the key that
    // follows does. Comparisons such as "==" and "<=" are no separators. Placeholders like <email>
    // and "[3 chars]" are kept, yet "<tokens>x" is not one and goes. State words count as whole
    // words in either case: "Off" stays, "yesterday" goes.
    const std::pair<std::string, std::string> cases[] = {
        {"if pwd == hZq8wj || pwd != hZq8wj || pwd <= 3 || pwd >= 4",
         "if pwd == hZq8wj || pwd != hZq8wj || pwd <= 3 || pwd >= 4"},
        {"std::pwd::hZq8wj", "std::pwd::hZq8wj"},
        {"pwd := hZq8wj, pwd:/hZq8wj", "pwd := <token>, pwd:<token>"},
        {"pwd=hZq8wj;x pwd=hZq8wj,y pwd=hZq8wj|z pwd=hZq8wj&w",
         "pwd=<token> pwd=<token> pwd=<token> pwd=<token>"},
        {"pwd=hZq8wj; x=1 pwd=hZq8wj|y: 2", "pwd=<token>; x=1 pwd=<token>|y: 2"},
        {"(pwd=hZq8wj) [pwd: hZq8wj]. {pwd=hZq8wj}> pwd=hZq8wj: x",
         "(pwd=<token>) [pwd: <token>]. {pwd=<token>}> pwd=<token>: x"},
        {"pwd=“hZq8wj two” pwd=‘hZq8wj two’ pwd=«hZq8wj two»", "pwd=“<token>” pwd=‘<token>’ pwd=«<token>»"},
        {"pwd=\"hZq8wj \\\" two\" pwd='unclosed hZq8wj", "pwd=\"<token>\" pwd='<token>"},
        // A bracket that closes nowhere and stands in a run is a part of the run.
        {"pwd=[hZq8wj, two] pwd=[unclosed hZq8wj", "pwd=<token> pwd=<token> hZq8wj"},
        {"pwd={\"a\": 1} pwd=\\'x\\'", "pwd=<token> pwd=\\'<token>\\'"},
        {"$c['pwd'] = 'hZq8wj' $c[\"otp\"]=1 x[pwd]=hZq8wj ]=hZq8wj",
         "$c['pwd'] = '<token>' $c[\"otp\"]=<token> x[pwd]=<token> ]=hZq8wj"},
        {"'" + std::string(70, 'x') + " pwd': 'hZq8wj'", "'" + std::string(70, 'x') + " pwd': '<token>'"},
        {"the pwd = hZq8wj; a b pwd = hZq8wj", "the pwd = <token>; a b pwd = <token>"},
        {"Session ID: 8f3a2c, sessions: 3", "Session ID: <token>, sessions: 3"},
        {"pwd=<email> pwd=<url>, pwd=«…» pwd=<tokens>x pwd=[3 chars]",
         "pwd=<email> pwd=<url>, pwd=«…» pwd=<token> pwd=[3 chars]"},
        {"pwd=YES pwd=Off pwd=yesterday", "pwd=YES pwd=Off pwd=<token>"},
        {"Basic AbCd Token 12ab Bearer a.b Digest x Token ab@cd bearer abc_",
         "Basic <token> Token <token> Bearer <token> Digest x Token <token> bearer <token>"},
        {"Digest realm=\"a, b\", nonce=\"x\\\"y\", qop=auth next", "Digest <token> next"},
        {"pwd:. pwd=; pwd=) pwd='' next 'x' pwd='hZq8wj\\'' rest",
         "pwd:. pwd=; pwd=) pwd='' next 'x' pwd='<token>' rest"},
        {"Token abc1$ Token $abc1 Token é1b2c Token Expired Basic YWJjZA== Bearer abc1,x=1",
         "Token <token> Token <token> Token <token> Token Expired Basic <token> Bearer <token>,x=1"},
        {"Cookie: bare; x=1", "Cookie: <token>; x=<token>"},
        {"Set-Cookie: a=1;bare", "Set-Cookie: a=<token>;<token>"},
        {"auth=Bearer;x=1 pwd=>hZq8wj pwd:=hZq8wj token=pwd=hZq8wj",
         "auth=Bearer;x=1 pwd=><token> pwd:=<token> token=<token>"},
        {"=api key: hZq8wj", "=api key: hZq8wj"},
        {"x:api key: hZq8wj, a api key: hZq8wj", "x:api key: hZq8wj, a api key: <token>"},
        {R"({\'pwd\':\n \'hZq8wj\'})", R"({\'pwd\':\n \'<token>\'})"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(scrubbed({in}), Lines{out}) << in;
    }
    // Words are told apart by signs, by changes of letter case and by digits, so "XMLHttpToken",
    // "sig.v" and "tokenV2" count. Some run-together names, such as "csrftoken" and "jsessionid",
    // count as well.
    for (const std::string key : {"APIKey", "XPwd", "DBPass", "XMLHttpToken", "oauth2Token", "tokenV2",
                                  "Пароль1", "my-pin", "SESSION_ID", "sig.v", "x_code_verifier", "privateKey",
                                  "csrftoken", "jsessionid", "PHPSESSID", "мойтокен"}) {
        EXPECT_TRUE(FeedbackLogSecrets::isSecretKey(platform::Text::toUtf16(key))) << key;
    }
    // Order and word edges decide: "APIKey" is secret but "keyApi" is not, "x_code_verifier" is
    // but "verifier_code" is not, and "my-pin" is but "spin" is not. The empty key is accepted as
    // input and gives false.
    for (const std::string key :
         {"", "apiX", "keyApi", "verifier_code", "spin", "bypass", "secretary", "pwdkey", "code", "tokenType",
          "xtoken_len", "пин", "sigh"}) {
        EXPECT_FALSE(FeedbackLogSecrets::isSecretKey(platform::Text::toUtf16(key))) << key;
    }
}

} // namespace
} // namespace marlet
