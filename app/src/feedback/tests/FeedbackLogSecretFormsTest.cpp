#include "feedback/FeedbackLogSecrets.hpp"

#include "feedback/tests/FeedbackLogSecretKeys.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using platform::Text;
using testing::Lines;
using testing::scrubbed;

bool isSecretKey(const std::string& key) {
    return FeedbackLogSecrets::isSecretKey(Text::toUtf16(key));
}

class FeedbackLogSecretFormsTest : public marlet::testing::AppTest {};

// The keys of other software and the sign-in labels of every language, in every convention, and as
// their languages inflect them, are secrets' keys.
TEST_F(FeedbackLogSecretFormsTest, KeysOfOtherSoftwareAndSignInLabelsOfEveryLanguageAreSecretsKeys) {
    std::vector<std::string> keys;
    for (const auto& words : testing::keysOfCommonSoftware) {
        std::ranges::move(testing::keySpellings(words), std::back_inserter(keys));
    }
    for (const auto& label : testing::signInLabels) {
        const auto spellings = testing::keySpellings(label.words);
        keys.insert(keys.end(), spellings.begin() + (label.runsTogether ? 0 : 1), spellings.end());
    }
    for (const auto& inflected : testing::inflectedLabels) {
        keys.push_back(inflected);
        keys.push_back(Text::uppercased(inflected));
    }
    for (const auto& key : keys) {
        EXPECT_TRUE(isSecretKey(key)) << key;
    }
}

// Words that only look like a secret's, and keys that name a property or a quantity of one.
TEST_F(FeedbackLogSecretFormsTest, WordsThatOnlyLookLikeASecretsKeyAreNone) {
    for (const std::string key :
         {"compass", "passage", "passenger", "passport", "passive", "passthrough", "keyboard", "keynote", "hotkey",
          "monkey", "turkey", "pinned", "spinner", "spinach", "pinpoint", "pinball", "opinion", "pines",
          "bypass", "trespass", "encompass", "tokenizer", "secretary", "secretion", "author", "authority",
          "sidebar", "signal", "sigma", "barcode", "unicode", "encode", "opcode", "keyCode", "error_code",
          "exit_code", "zip_code", "country_code", "status_code", "password_length", "passwordPolicy",
          "token_type", "max_tokens", "session_count", "Passwortlänge", "密码长度", "cookbook", "backspin"}) {
        EXPECT_FALSE(isSecretKey(key)) << key;
    }
}

// The forms a review found the secrets' rule passing by, each with what the report keeps.
TEST_F(FeedbackLogSecretFormsTest, EachFormAKeyOrAValueTakesGoes) {
    const std::pair<std::string, std::string> cases[] = {
        {"tokens=v1x9 secrets=Ab3d passwords: hZq8wj", "tokens=<token> secrets=<token> passwords: <token>"},
        {"pw=hZq8wj userpass=hZq8wj adminpin=4821 verification_code=482913",
         "pw=<token> userpass=<token> adminpin=<token> verification_code=<token>"},
        {"Passwort: hZq8wj", "Passwort: <token>"},
        {"Kennwort=hZq8wj", "Kennwort=<token>"},
        {"κωδικός: hZq8wj", "κωδικός: <token>"},
        {"mot de passe : hZq8wj", "mot de passe : <token>"},
        {"contraseña=hZq8wj", "contraseña=<token>"},
        {"密码：hZq8wj", "密码：<token>"},
        {"密码：hunter2，验证码：4829", "密码：<token>，验证码：<token>"},
        {"sent password hunter2 and pin\t4821", "sent password <token> and pin\t<token>"},
        {"09:14:02 vault: passphrase: correct horse battery staple", "09:14:02 vault: passphrase: <token>"},
        {"mysql -u root -phunter2 -h db", "mysql -u root -p<token> -h db"},
        {"refused the token (sk-abc123) twice", "refused the token <token> twice"},
        {"the code 482913 was sent", "the code <token> was sent"},
        {"sent v1.Xk9Qm2Lp7Rt and ghp_Ab3dE5fG7hJ9", "sent <token> and <token>"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(scrubbed({in}), Lines{out}) << in;
    }
}

// A value runs to the end of what its key governs: a quoted string, the rest of a line after a key's
// ": " (up to the next pair), a bracket its key begins; after "=" inside running text, one run.
TEST_F(FeedbackLogSecretFormsTest, AValueRunsToTheEndOfWhatItsKeyGoverns) {
    const std::pair<std::string, std::string> cases[] = {
        {"password: horse battery staple", "password: <token>"},
        {"09:14:02 ⚠ account/session: token: a b c.", "09:14:02 ⚠ account/session: token: <token>."},
        {"Пароль: кот сидит тут, Session ID: 8f3a2c", "Пароль: <token>, Session ID: <token>"},
        {"saved [pin: 48 21 33] then", "saved [pin: <token>] then"},
        {"saved (passphrase: a long one) then", "saved (passphrase: <token>) then"},
        {"retry with password: horse battery staple", "retry with password: <token>"},
        {"password = \"horse battery\" here", "password = \"<token>\" here"},
        {"X-Auth-Token:abc1 ok", "X-Auth-Token:<token> ok"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(scrubbed({in}), Lines{out}) << in;
    }
}

// One-time codes in the sentences sign-in services send, in every language the app ships a strings
// table for and Chinese.
TEST_F(FeedbackLogSecretFormsTest, AOneTimeCodeInASentenceGoesInEveryLanguage) {
    const std::string sentences[] = {
        "Your verification code is 482913",
        "482913 is your login code",
        "Use code 482 913 to sign in",
        "Your Google verification code is G-482913",
        "Ihr Bestätigungscode lautet 482913",
        "Votre code de vérification est 482913",
        "Tu código de verificación es 482913",
        "Il codice di verifica è 482913",
        "O seu código de verificação é 482913",
        "Uw verificatiecode is 482913",
        "Twój kod weryfikacyjny to 482913",
        "Ваш код подтверждения: 482913",
        "Ваш код підтвердження: 482913",
        "Ο κωδικός επαλήθευσης σας είναι 482913",
        "Doğrulama kodunuz: 482913",
        "Kode verifikasi Anda adalah 482913",
        "Mã xác nhận của bạn là 482913",
        "رمز التحقق هو 482913",
        "認証コードは482913です",
        "您的验证码是482913",
    };
    for (const auto& sentence : sentences) {
        const std::string report = scrubbed({"09:14:02 notification: " + sentence}).front();
        EXPECT_THAT(report, ::testing::Not(::testing::HasSubstr("482"))) << sentence << " → " << report;
        EXPECT_THAT(report, ::testing::HasSubstr("<token>")) << sentence;
    }
}

// Lines that hold no secret, the words in them that only look like secrets' keys or codes included,
// come back as they are.
TEST_F(FeedbackLogSecretFormsTest, LinesThatHoldNoSecretKeepEveryWord) {
    const std::string lines[] = {
        "09:14:02 layout: compass heading 270, passage 3 of 12",
        "09:14:02 input: keyboard layout ABC, key code 36 pressed",
        "09:14:02 input: synthetic keyCode 9 sent",
        "09:14:02 chat: pinned 4 messages, spin 1200",
        "09:14:02 polish/ax: password field focused - not touching",
        "09:14:02 account: password not entered, token expired",
        "09:14:02 recognizer: exit code 127, error code 1001 sent by the server",
        "09:14:02 Keychain: key read failed, code -25300",
        "09:14:02 meetings: 12 meetings, the code review at 10:30 on 2026-03-01",
        "09:14:02 ai: max_tokens=512 tokens: 12 input_tokens=1523 token_type=bearer",
        "09:14:02 dictation: session 2 of 3 ended at 09:14:02, sessions: 3",
        "09:14:02 Whole-file pass not asked: the worker is still starting",
        "09:14:02 build: main · 1.4.2 (a1b2c3d) Marlet-1.4.2-arm64.dmg MacBookPro18,3",
        "09:14:02 audio: x86_64-linux-gnu libc6 arm64e iPhone15Pro",
        "09:14:02 settings: password policy 8 characters, PIN length 4",
        "09:14:02 ocr: the secret is out, Basic setup, the bearer of news",
        "09:14:02 layout: code 3 in the zip code 90210",
        "09:14:02 cli: set password -v --force, wachtwoord vergeten? klik hier",
    };
    for (const auto& line : lines) {
        EXPECT_EQ(scrubbed({line}), Lines{line});
    }
}

} // namespace
} // namespace marlet
