#include "feedback/FeedbackLogSecrets.hpp"

#include "feedback/tests/FeedbackLogSecretKeys.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

namespace marlet {
namespace {

using testing::Lines;
using testing::scrubbed;

class FeedbackLogSecretEdgesTest : public marlet::testing::AppTest {};

void expectScrubbed(const std::pair<std::string, std::string>& c) {
    EXPECT_EQ(scrubbed({c.first}), Lines{c.second}) << c.first;
}

// Where a piece of a token begins to look made: its length for each mix of letters, how often it
// changes between digits, capitals and small letters, and how few vowels it has.
TEST_F(FeedbackLogSecretEdgesTest, APieceLooksMadeFromItsLengthItsChangesAndItsVowels) {
    const std::pair<std::string, std::string> cases[] = {
        {"id abcdef0123456789 end", "id <token> end"},   // sixteen hex digits, though they change once
        {"id abcdef012345678 end", "id abcdef012345678 end"}, // fifteen
        {"id ABCDEF0123456789 end", "id <token> end"},
        {"id x9k2m4p8q1w7 end", "id <token> end"}, // one letter case: twelve
        {"id x9k2m4p8q1w end", "id x9k2m4p8q1w end"},
        {"id aB3dE5fG end", "id <token> end"}, // both cases: eight
        {"id aB3dE5f end", "id aB3dE5f end"},
        {"id bcd1fgh2jk3lm end", "id <token> end"},         // changes at half of its gaps
        {"id bcd1fgh2jklm3 end", "id bcd1fgh2jklm3 end"}, // one fewer
        {"id kat1bxr2lum3x end", "id <token> end"},         // two vowels in ten letters
        {"id kat1ber2lum3x end", "id kat1ber2lum3x end"}, // three
        {"id aeio1u2a3e4i5 end", "id <token> end"},         // all vowels, changes at three gaps in four
        {"id aeiou1a2e3i4o end", "id aeiou1a2e3i4o end"}, // one fewer
        {"id AbCd1234EfGh end", "id <token> end"},          // its capitals change too
        {"id ZZZZZZZZZZZ1 zzzzzzzzzzz1 0000000000za end", "id ZZZZZZZZZZZ1 zzzzzzzzzzz1 0000000000za end"},
        {"v2.x9k2m4p8q1w7/ok x9k2m4p8q1w7.", "<token> <token>."}, // the run of pieces whole, at a line's edge
        {"ünïx9k2m4p8q1w7 x9k2m4p8q1w7ü", "ünïx9k2m4p8q1w7 x9k2m4p8q1w7ü"}, // inside a word of other letters
        {"see supercalifragilisticexpialidocious1 here", "see supercalifragilisticexpialidocious1 here"}, // long, one case, not hex
    };
    for (const auto& c : cases) {
        expectScrubbed(c);
    }
}

// The units a token's pieces are made of and joined by, at the edges of their sets: each joiner keeps
// the run whole, the signs beside the letters and digits in the character table end it, and a letter
// past "f" is no hex digit.
TEST_F(FeedbackLogSecretEdgesTest, ARunOfPiecesEndsAtTheFirstUnitOutsideItsSets) {
    const std::string made = "x9k2m4p8q1w7";
    std::vector<std::pair<std::string, std::string>> cases;
    for (const char joiner : std::string("._+/-")) {
        cases.push_back({"id ab" + std::string(1, joiner) + made + " end", "id <token> end"});
    }
    for (const std::string sign : {"@", "`", ":", "·", "~", "<"}) {
        cases.push_back({"id ab" + sign + made + " end", "id ab" + sign + "<token> end"});
    }
    // A bracket inside the run is a part of it; one that encloses the run is the text's.
    for (const std::string bracket : {"[", "{", "(", "]", ")", "}"}) {
        cases.push_back({"id ab" + bracket + made + " end", "id <token> end"});
    }
    cases.push_back({"id (" + made + ") end", "id (<token>) end"});
    cases.push_back({"id (" + made + ")x end", "id <token> end"});
    cases.push_back({"id " + made + "@host end", "id <token>@host end"});
    cases.push_back({"id abcdeg0123456789 end", "id abcdeg0123456789 end"});
    cases.push_back({"id ABCDEG0123456789 end", "id ABCDEG0123456789 end"});
    cases.push_back({"id 0123456789abcdef end", "id <token> end"});
    for (const auto& c : cases) {
        expectScrubbed(c);
    }
}

// Where a one-time code stands: at the line's start, after a sign that opens a clause, and within the
// number of joining words a phrase holds.
TEST_F(FeedbackLogSecretEdgesTest, AOneTimeCodeIsReadAtTheEdgesOfItsPhrase) {
    const std::pair<std::string, std::string> cases[] = {
        {"Code 482913", "Code <token>"},
        {"code: 482913 now", "code: <token> now"},
        {"sms delivered (code 482913)", "sms delivered (code <token>)"},
        {"sms delivered — code 482913", "sms delivered — code <token>"},
        {"status 1, code 4829", "status 1, code 4829"},
        {"connection interrupted, code 4829 (retry later)", "connection interrupted, code 4829 (retry later)"},
        {"the code is is is is is 482913", "the code is is is is is <token>"},
        {"the code is is is is is is 482913", "the code is is is is is is 482913"},
        {"482913 is is is your login code", "<token> is is is your login code"},
        {"482913 is is is is your login code", "482913 is is is is your login code"},
        {"482913 is your code", "482913 is your code"},
    };
    for (const auto& c : cases) {
        expectScrubbed(c);
    }
}

// A value in running text: a number of four digits or more, a sign that ends a sentence, a count
// after a key that names many, a key run together from a word of two letters, a key a word apart.
TEST_F(FeedbackLogSecretEdgesTest, AValueAndAKeyAreReadToTheirEdges) {
    const std::pair<std::string, std::string> cases[] = {
        {"pin 482 of 3", "pin 482 of 3"},
        {"refused token (482) twice", "refused token (482) twice"},
        {"pin 4821 sent", "pin <token> sent"},
        {"password ab1? then", "password <token> then"},
        {"password ab?! then", "password ab?! then"},
        {"tokens: 0 tokens: 12 tokens: 012", "tokens: 0 tokens: 12 tokens: <token>"},
        {"dbpass=hZq8wj xpass=hZq8wj", "dbpass=<token> xpass=hZq8wj"},
        {"Passwort neu: abc12", "Passwort neu: <token>"},
        {"key name abc12", "key name abc12"},
        {"pwd=hZq8wj", "pwd=<token>"},
        {"'pwd': 'hZq8wj'", "'pwd': '<token>'"},
        {"(token: a b c) and [pin: 4 8 2]", "(token: <token>) and [pin: <token>]"},
        {"密码： a b c", "密码： <token>"},
        {"09:14:02 passphrase: one, two three", "09:14:02 passphrase: <token>"},
        {"mode=pin 4821 set", "mode=pin 4821 set"},
        {"login password 'two words' then", "login password '<token>' then"},
        {"token [abc1] and token {abc1} and token (abc1)", "token <token> and token <token> and token <token>"},
        // A bracket that closes nowhere begins a run, as a generated value's may.
        {"refused token (none) twice, token (abc1", "refused token (none) twice, token <token>"},
        {"mysql -p'two words' -h db", "mysql -p'<token>' -h db"},
        {"mots de passe: 12", "mots de passe: <token>"},
    };
    for (const auto& c : cases) {
        expectScrubbed(c);
    }
}

// Keys whose words only one language's rules make a secret's: a qualifier after the code in each
// language that puts it there, the endings of short words in the languages that inflect them, a
// kind of key of one character, digits that begin a word.
TEST_F(FeedbackLogSecretEdgesTest, EachLanguagesRulesReadItsKeys) {
    for (const std::string key :
         {"codice di verifica", "código de verificação", "kod weryfikacyjny", "kodem weryfikacyjnym", "кодом подтверждения",
          "кодом підтвердження", "kode verifikasi", "mã xác nhận", "رمز التحقق", "sesiones", "passes", "私钥",
          "2fa_code", "2FA-Code", "contraseñas del usuario", "xtoken"}) {
        EXPECT_TRUE(FeedbackLogSecrets::isSecretKey(platform::Text::toUtf16(key))) << key;
    }
    for (const std::string key : {"oauth", "xpass", "code api", "verification", "de passe"}) {
        EXPECT_FALSE(FeedbackLogSecrets::isSecretKey(platform::Text::toUtf16(key))) << key;
    }
}

// Keys and values of software and languages the review did not name, each as a line carries it.
TEST_F(FeedbackLogSecretEdgesTest, KeysAndValuesOfOtherSoftwareGoAsTheyStand) {
    const std::pair<std::string, std::string> cases[] = {
        {"export PGPASSWORD=hZq8wj", "export PGPASSWORD=<token>"},
        {"curl --password=hZq8wj -u anna", "curl --password=<token> -u anna"},
        {"totp?issuer=Acme&secret=JBSWY3DPEHPK3PXP&digits=6", "totp?issuer=Acme&secret=<token>&digits=6"},
        {"Geheimzahl: 4821", "Geheimzahl: <token>"},
        {"clé API : hZq8wj", "clé API : <token>"},
        {"ssh-keygen -N 'two words' -f id", "ssh-keygen -N 'two words' -f id"},
        {"passwordless=true tokens_per_second=12", "passwordless=true tokens_per_second=12"},
        {"ENCRYPTION_KEY=hZq8wj client-secret: hZq8wj", "ENCRYPTION_KEY=<token> client-secret: <token>"},
        {"Şifreniz: hZq8wj", "Şifreniz: <token>"},
        {"パスワード：hZq8wj", "パスワード：<token>"},
        {"webhook_secret = \"hZq8wj\"", "webhook_secret = \"<token>\""},
        {"<pin>4821</pin><count>4821</count>", "<pin><token></pin><count>4821</count>"},
        {"PIN-Code lautet 4821", "PIN-Code lautet <token>"},
        {"Twój kod to 4821, kod pocztowy 00-950", "Twój kod to <token>, kod pocztowy 00-950"},
        {"Your PIN is 4821 and your password is 48213377",
         "Your PIN is <token> and your password is <token>"},
        {"4821 is your new PIN", "<token> is your new PIN"},
        {"sms gateway verificatiecode 482913", "sms gateway verificatiecode <token>"},
        {"482913 is de verificatiecode", "<token> is de verificatiecode"},
        {"código de un solo uso: hZq8wj", "código de un solo uso: <token>"},
        {"the session is 1200 s old, 1523 tokens: 4821", "the session is 1200 s old, 1523 tokens: 4821"},
    };
    for (const auto& c : cases) {
        expectScrubbed(c);
    }
}

} // namespace
} // namespace marlet
