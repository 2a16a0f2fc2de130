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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(holds(c.value, c.kind), c.secret) << c.value;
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
