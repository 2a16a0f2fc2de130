#include "diagnostics/ContextHygiene.hpp"

#include "common/AppLanguage.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/OffMain.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
namespace Hygiene = ContextHygiene;

// Where no platform runs, as in a tool, no language is picked: the mark is the tables' own word.
const std::string hidden(Hygiene::placeholderText.defaultText());

TEST(ContextHygieneTest, EachKindOfSecretIsReplacedWhole) {
    const std::string key = "-----BEGIN RSA PRIVATE KEY-----\nMIIEow\nIBAAK\n-----END RSA PRIVATE KEY-----";
    const std::vector<std::string> secrets = {
        "sk-" + std::string(24, 'a'),
        "ghp_" + std::string(24, 'B'),
        "AKIA" + std::string(16, 'Z'),
        "xoxb-1234567890-abc",
        "AIza" + std::string(35, '_'),
        "eyJhbGciOiJI.eyJzdWIiOiIx.c2lnbmF0dXJl",
        "Bearer " + std::string(24, 'x'),
        key,
        "Password: hunter22",
        "passwd=abc",
        "ПАРОЛЬ = секрет",
    };
    // A value after its key runs to its line's end: what follows is on the next.
    for (const auto& secret : secrets) {
        auto result = Hygiene::redactTextKeepingValues("before " + secret + "\nafter");
        EXPECT_EQ(result.text, "before " + hidden + "\nafter") << secret;
        EXPECT_THAT(result.values, ElementsAre(secret));
    }
    for (const std::string& kept : std::vector<std::string>{"sk-short", "ghx_" + std::string(24, 'B'),
                                                            "AKIA123", "task-" + std::string(24, 'a')}) {
        EXPECT_EQ(Hygiene::redactText(kept).count, 0u) << kept;
    }
}

// Each key's published shape from its least length on, each of its units, and none shorter.
TEST(ContextHygieneTest, APublishedKeyGoesFromItsLeastLength) {
    struct Shape {
        std::string prefix;
        std::size_t least;
        char unit;
    };
    const Shape shapes[] = {{"sk-", 20, 'a'},   {"ghp_", 20, 'a'},  {"gho_", 20, 'a'},  {"ghu_", 20, 'a'},
                            {"ghs_", 20, 'a'},  {"ghr_", 20, 'a'},  {"AKIA", 16, 'Z'},  {"xoxb-", 10, 'a'},
                            {"xoxa-", 10, 'a'}, {"xoxp-", 10, 'a'}, {"xoxr-", 10, 'a'}, {"xoxs-", 10, 'a'},
                            {"AIza", 35, 'a'}};
    for (const auto& shape : shapes) {
        const std::string key = shape.prefix + std::string(shape.least, shape.unit);
        EXPECT_EQ(Hygiene::redactText("use " + key + " now").text, "use " + hidden + " now") << key;
        EXPECT_EQ(Hygiene::redactText("use " + key.substr(0, key.size() - 1) + " now").count, 0u) << key;
    }
}

// What stands around a secret goes out byte for byte, in every length of UTF-8 a character takes.
TEST(ContextHygieneTest, TheTextAroundASecretKeepsEachCharacter) {
    for (const std::string around : {"a", "é", "€", "😀", "𝒳𝒴"}) {
        const std::string text = around + " password: x\n" + around + " card 4111 1111 1111 1111 " + around;
        EXPECT_EQ(Hygiene::redactText(text).text,
                  around + " " + hidden + "\n" + around + " card " + hidden + " " + around)
            << around;
    }
}

struct Form {
    std::string text;
    std::string redacted;
};

// A secret found by the words of its key in each language and spelling goes with its key and sign; a
// one-time code and a value a sentence joins to its key go alone.
TEST(ContextHygieneTest, WhatAPersonTypesToSignInGoesByItsKeysWords) {
    const std::vector<Form> forms = {
        // Sign-in labels in the shipped languages, and a code in a German sentence.
        {"Passwort: x", hidden},
        {"contraseña = y", hidden},
        {"mot de passe : z", hidden},
        {"пароль: …", hidden},
        {"db_password=hunter2", hidden},
        {"PIN-Code lautet 4821", "PIN-Code lautet " + hidden},
        // Of our own.
        {"Kennwort=abc123 then", hidden + " then"},
        {"κωδικός πρόσβασης: λ9", hidden},
        {"Senha:\thunter2", hidden},
        {"wachtwoord\n= geheim!", hidden},
        {"hasło: zaq1@WSX", hidden},
        {"login userPassword=abc", "login " + hidden},
        {"DB_PASSPHRASE: correct-horse battery", hidden},
        {"access_token: abc", hidden},
        {"パスワード：abc123", hidden},
        {"密码＝abc", hidden},
        {"şifreniz: abc", hidden},
        {"kata sandi: rahasia1", hidden},
        {"mật khẩu: abc", hidden},
        {"one_time_code=482913", hidden},
        {"admin_pin=0042", hidden},
        {"password => s3cret", hidden},
        {"passwords: 0042", hidden},
        {"Ihr Bestätigungscode lautet 482913.", "Ihr Bestätigungscode lautet " + hidden + "."},
        {"Your passcode is 9021", "Your passcode is " + hidden},
    };
    for (const auto& form : forms) {
        const auto result = Hygiene::redactTextKeepingValues(form.text);
        EXPECT_EQ(result.text, form.redacted) << form.text;
        EXPECT_EQ(result.values.size(), 1u) << form.text;
    }
    EXPECT_THAT(Hygiene::redactTextKeepingValues("a Passwort: x\nb PIN code 4821").values,
                ElementsAre("Passwort: x", "4821"));
}

// Keys of other secrets, of what only names a sign-in secret's property, and words that only end like
// one stay, as does a code no word of sign-in qualifies.
TEST(ContextHygieneTest, OtherKeysAndOtherSecretsStay) {
    for (const char* kept : {// A name and a day after keys of other secrets, and a key of a count.
                             "Signature: John", "Session: Tuesday", "token count: 12",
                             // Of our own.
                             "Sitzung: Dienstag", "password length: 12", "Passwortlänge: 12", "passwords: 3",
                             "compass: north", "spin: fast", "bypass=1", "exit code: 4821", "exit code 4821",
                             "Your session is 4821", "mode=pin 4821", "Kennwort vergessen?",
                             "passport: X1234567", "Pinned: 4821", "the password field: focused"}) {
        EXPECT_EQ(Hygiene::redactText(kept).count, 0u) << kept;
    }
}

TEST(ContextHygieneTest, OnlyLuhnValidCardNumbersAreReplacedInTextOrder) {
    auto result = Hygiene::redactTextKeepingValues(
        "a 4111 1111 1111 1111 b 5500-0000-0000-0004 c 4111 1111 1111 1112 d 378282246310005");
    EXPECT_EQ(result.text, "a " + hidden + " b " + hidden + " c 4111 1111 1111 1112 d " + hidden);
    EXPECT_THAT(result.values, ElementsAre("4111 1111 1111 1111", "5500-0000-0000-0004", "378282246310005"));
    for (const char* kept : {"411111111111", "41111111111111111113", "4111  1111  1111  1111"}) {
        EXPECT_EQ(Hygiene::redactText(kept).count, 0u) << kept;
    }
}

TEST(ContextHygieneTest, PayloadsAreCleanedAtEveryDepth) {
    platform::Json payload = {{"prompt", "key sk-" + std::string(20, 'k')},
                              {"messages", {{{"content", "card 4111111111111111"}, {"n", 4111111111111111}}}},
                              {"Password: x", true}};
    auto result = Hygiene::redactPayload(payload);
    EXPECT_EQ(result.count(), 2u);
    EXPECT_EQ(result.payload()["prompt"], "key " + hidden);
    EXPECT_EQ(result.payload()["messages"][0]["content"], "card " + hidden);
    EXPECT_EQ(result.payload()["messages"][0]["n"], 4111111111111111);
    EXPECT_EQ(result.payload()["Password: x"], true); // keys are never changed
    // A text a reading took its secrets out of already goes as it is, and is not counted again.
    const auto again = Hygiene::redactPayload(payload, {"/messages/0/content"});
    EXPECT_EQ(again.count(), 1u);
    EXPECT_EQ(again.payload()["messages"][0]["content"], "card 4111111111111111");
    EXPECT_EQ(again.payload()["prompt"], "key " + hidden);
}

TEST(ContextHygieneTest, ASingleRepeatedValueIsRestored) {
    std::string card = "4111 1111 1111 1111";
    auto sent = Hygiene::redactTextKeepingValues("pay " + card + " or " + card);
    EXPECT_EQ(Hygiene::restoreValues("Paid " + hidden + " and " + hidden, sent.text, sent.values),
              "Paid " + card + " and " + card);
    EXPECT_EQ(Hygiene::restoreValues("Paid " + hidden, sent.text, sent.values), std::nullopt);
    EXPECT_EQ(Hygiene::restoreValues("x " + hidden + hidden, hidden + hidden, {"a", "b"}), std::nullopt);
    EXPECT_EQ(Hygiene::restoreValues(hidden, hidden, {hidden}), std::nullopt);
    EXPECT_EQ(Hygiene::restoreValues("as is", "input", {}), "as is");
}

class ContextHygieneMainThreadTest : public testing::AppTest {};

// No text is read for secrets on the main thread: a reading there stops the app, so each path the
// tests drive from the main thread is seen to read on a queue. Off it the same reading runs.
TEST_F(ContextHygieneMainThreadTest, AReadingOnTheMainThreadStopsTheApp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string text = "password: hunter2";
    EXPECT_DEATH(Hygiene::redactText(text), "must not run on the main thread");
    EXPECT_DEATH(Hygiene::redactTextKeepingValues(text), "must not run on the main thread");
    EXPECT_DEATH(Hygiene::redactPayload({{"content", text}}), "must not run on the main thread");
    EXPECT_EQ(testing::offMain([&] { return Hygiene::redactText(text).text; }), hidden);
    EXPECT_EQ(Hygiene::queue().syncValue([&] { return Hygiene::redactText(text).count; }), 1u);
}

class ContextHygieneLanguageTest : public testing::InstalledAppTest {
protected:
    ContextHygieneLanguageTest() { testing::installAppStrings(bundle, {"en", "ru"}); }
};

// The mark is the interface language's own word, and a value is put back only where the answer holds
// the mark its text was masked with.
TEST_F(ContextHygieneLanguageTest, TheMarkIsTheInterfaceLanguagesOwnWord) {
    const std::pair<const char*, std::string> languages[] = {{"ru", "[скрыто]"}, {"en", "[hidden]"}};
    for (const auto& [code, mark] : languages) {
        SCOPED_TRACE(code);
        (void)AppLanguage::store(code, platform::Defaults::standard());
        EXPECT_EQ(Hygiene::placeholder(), mark);
        const auto sent =
            testing::offMain([] { return Hygiene::redactTextKeepingValues("code: Password: x"); });
        EXPECT_EQ(sent.text, "code: " + mark);
        EXPECT_EQ(Hygiene::restoreValues("Sent " + mark, sent.text, sent.values), "Sent Password: x");
        const std::string other = mark == "[hidden]" ? "[скрыто]" : "[hidden]";
        EXPECT_EQ(Hygiene::restoreValues("Sent " + other, sent.text, sent.values), std::nullopt);
    }
}

} // namespace
} // namespace marlet
