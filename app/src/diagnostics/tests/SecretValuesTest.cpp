#include "diagnostics/SecretValues.hpp"

#include "platform/foundation/Text.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Kind = SecretWords::Kind;

struct Case {
    const char* value;
    Kind kind;
    bool secret;
};

bool holds(const char* value, Kind kind) {
    return SecretValues::holdsSecret(platform::Text::toUtf16(value), kind);
}

// Where a value stops describing its thing and starts holding what was typed or made, by the kind of
// secret its key names: each edge of the value's reading on both sides.
TEST(SecretValuesTest, AValueHoldsItsSecretByItsShapeAndTheKindOfItsKey) {
    const Case cases[] = {
        // What a person types to sign in: words are a passphrase, a rule is none.
        {"mein geheimes Wort", Kind::signIn, true},
        {"at least 12 characters", Kind::signIn, false},
        {"acht Zeichen", Kind::signIn, false},         // a number in words counts too
        {"hunter2, 8 characters", Kind::signIn, true}, // the secret side wins
        {"abc 8 characters", Kind::signIn, false},
        {"B12 8 characters", Kind::signIn, true}, // a short made run is typed too
        {"8–64 characters", Kind::signIn, false}, // a range
        {"49 EUR", Kind::signIn, false},
        {"€49", Kind::signIn, false},
        {"4821", Kind::signIn, true},
        // An everyday word's key: a sentence or a count of things is the person's own.
        {"the ball to the wing", Kind::everyday, false},
        {"hunter", Kind::everyday, true}, // one word
        {"2 adults", Kind::everyday, false},
        {"482", Kind::everyday, true},     // a number that counts nothing
        {"4 8 2 1", Kind::everyday, true}, // a code in groups
        {"482 913", Kind::everyday, true},
        {"48 2", Kind::everyday, true}, // three digits in groups are no code, nor words
        {"482-913", Kind::everyday, true},
        {"0042 of 3", Kind::everyday, true},         // a code's leading zero
        {"52.5200, 13.4050", Kind::everyday, false}, // a quantity
        {"gate B12, seat 14A", Kind::everyday, false},
        {"gate Xk9mq2Lp", Kind::everyday, true},
        // What a program makes: only something made, and a name is a name.
        {"Tuesday", Kind::made, false},
        {"abc", Kind::made, true},
        {"TUESDAY", Kind::made, true},
        {"3 of 5", Kind::made, false},
        {"1200", Kind::made, true},
        {"45 minutes", Kind::made, false},
        {"1200 s", Kind::made, false},
        {"8f3a2c", Kind::made, true},
        {"a well-known fact", Kind::made, false}, // words a hyphen joins are words
        {"a Xk-9mq fact", Kind::made, true},
        // A sentence of four words, two of them joining ones, is a person's words whatever the kind; a
        // shorter one is a passphrase.
        {"use the one from the welcome letter", Kind::signIn, false},
        {"ask the admin for it", Kind::signIn, false},
        {"use the letter", Kind::signIn, true},
        {"correct horse battery staple", Kind::signIn, true}, // no joining word
        {"use the one from Xk9mq2Lp", Kind::signIn, true},    // something made in it
        // Times, dates and their ranges say when, as a place says where.
        {"Room 4B, 14:00-15:30", Kind::everyday, false},
        {"2024-05-01", Kind::made, false},
        {"20245-05-01", Kind::made, true}, // a year has four digits at the most
        {"14:05", Kind::made, false},
        {"14:0515", Kind::made, true},
        {"14:051", Kind::made, true},
        // One word of a language, and a number of one or two digits, only set what a program does.
        {"infinity", Kind::made, false},
        {"xkcdq", Kind::made, true},
        {"Infinity", Kind::made, false},
        {"12", Kind::made, false},
        {"120", Kind::made, true},
        // A port over its protocol measures; an algorithm's name is a name, two or three pieces of
        // capitals and a few digits; words and a host are a phrase.
        {"464/tcp", Kind::made, false},
        {"464/TCP", Kind::made, true},
        {"4x6/tcp", Kind::made, true},
        {"DSA-SHA1", Kind::made, false},
        {"AES-256-GCM", Kind::made, false},
        {"DSA-SHA1", Kind::signIn, true},
        {"AES-256-GCM-SIV", Kind::made, true},
        {"SHA-12345", Kind::made, true},
        {"SHA1234-256", Kind::made, true},
        {"A-SHA1", Kind::made, true},
        {"ABCDEFG-SHA1", Kind::made, true},
        {"origin deb.example.org", Kind::everyday, false},
        {"origin deb.example.c0m", Kind::everyday, true},
        {"origin deb.example.o", Kind::everyday, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(holds(c.value, c.kind), c.secret) << c.value;
    }
}

// A value after a key of many counts them when it is a number, alone or short with words after it.
TEST(SecretValuesTest, AKeyOfManyIsCountedByANumberAndItsWords) {
    const std::pair<const char*, bool> cases[] = {
        {"3", true},        {"12", true},          {"048213", false},  {"3 of 5 set", true},
        {"12 saved", true}, {"482913 set", false}, {"3 5", false},     {"3 ", false},
        {"three", false},   {"0 left", true},      {"05 left", false}, {"", false},
    };
    for (const auto& [value, count] : cases) {
        EXPECT_EQ(SecretValues::isCount(platform::Text::toUtf16(value)), count) << value;
    }
}

// What a program made, against words a sign joins and the names of hosts, files and algorithms.
TEST(SecretValuesTest, ARunLooksMadeUnlessItIsWordsOrAName) {
    const std::pair<const char*, bool> cases[] = {
        {"log/errors", false},
        {"and/or", false},
        {"well-known", false},
        {"log//errors", true},
        {"/errors", true},
        {"Log/errors", true},
        {"deb.example.org", false},
        {"cakey.pem", false},
        {"deb.example.c0m", true},
        {"-deb.example.org", true},
        {"deb.example.toolong", true},
        {"DSA-SHA1", false},
        {"SHA3-256", false},
        {"Dsa-SHA1", true},
        {"hunter2", true},
    };
    for (const auto& [run, made] : cases) {
        EXPECT_EQ(SecretValues::looksMade(platform::Text::toUtf16(run)), made) << run;
    }
}

TEST(SecretValuesTest, ANumberMeasuresWhenAUnitOrACurrencyStandsWithIt) {
    const std::pair<const char*, bool> cases[] = {
        {"the session is 1200 s old", true}, {"the session is 1200 old", false}, {"pay €4821 now", true},
        {"pay 4821 RUB now", true},          {"pay 4821 all now", false},        {"takes 4821 Minuten", true},
    };
    for (const auto& [text, measures] : cases) {
        const std::u16string units = platform::Text::toUtf16(text);
        const std::size_t at = units.find_first_of(u"0123456789");
        const std::size_t end = units.find_first_not_of(u"0123456789", at);
        EXPECT_EQ(SecretValues::measures(units, {at, end - at}), measures) << text;
    }
}

} // namespace
} // namespace marlet
