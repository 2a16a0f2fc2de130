/*
 * Pins which applications the blocklist refuses, judged by bundle identifier or by process. An
 * identifier is blocked by a built-in set, by a telling fragment in its lower-case form, or by the
 * person's own list in Defaults. The process form looks up the identifier first, and `appName`
 * supplies the name for the refusal.
 */
#include "screenreply/ScreenCaptureBlocklist.hpp"

#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class ScreenCaptureBlocklistTest : public testing::AppTest {};

TEST_F(ScreenCaptureBlocklistTest, PasswordManagersAndThePersonsListAreBlocked) {
    (void)platform::Defaults::standard().set(
        ScreenCaptureBlocklist::blockedAppsKey,
        platform::Defaults::Array{platform::Defaults::Value{std::string("com.example.Private")}});
    struct Case {
        std::optional<std::string> id;
        bool blocked;
    };
    // A missing or empty identifier is not blocked. The made-up com.example names show the
    // fragments at work: "MyVault" is caught despite its capital letter, whereas the person's own
    // entry "com.example.Private" doesn't reach "com.example.private".
    const Case cases[] = {
        {std::nullopt, false},
        {"", false},
        {"com.1password.1password", true},
        {"COM.1PASSWORD.1PASSWORD", true}, // not in the set, but its lower case holds "password"
        {"com.lastpass.LastPass", true},
        {"in.sinew.Enpass-Desktop", true},
        {"com.apple.Passwords", true},
        {"com.example.Private", true},
        {"com.example.private", false}, // the person's list matches exactly
        {"com.example.MyVault", true},
        {"org.example.2FA-helper", true},
        {"com.example.totpgen", true},
        {"com.example.authenticator", true},
        {"com.example.passwdtool", true},
        {"com.example.keychainer", true},
        {"com.example.keepassium", true},
        {"com.example.bitwardenish", true},
        {"com.apple.mail", false},
        {"com.agilebits.onepassword7", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenCaptureBlocklist::isBlocked(c.id), c.blocked) << c.id.value_or("none");
    }
}

// The answers go from false to true to false within one run, so a cached list would fail here. In
// the last step the key holds a bare string in place of an array; it names the very application
// asked about and still blocks nothing.
TEST_F(ScreenCaptureBlocklistTest, TheSettingIsReadOnEveryCheckAndAMalformedOneCountsAsEmpty) {
    const std::optional<std::string> id = "com.example.Notes";
    EXPECT_FALSE(ScreenCaptureBlocklist::isBlocked(id));
    (void)platform::Defaults::standard().set(
        ScreenCaptureBlocklist::blockedAppsKey,
        platform::Defaults::Array{platform::Defaults::Value{std::string("com.example.Notes")}});
    EXPECT_TRUE(ScreenCaptureBlocklist::isBlocked(id));
    (void)platform::Defaults::standard().set(ScreenCaptureBlocklist::blockedAppsKey,
                                             platform::Defaults::Value{std::string("com.example.Notes")});
    EXPECT_FALSE(ScreenCaptureBlocklist::isBlocked(id));
}

TEST_F(ScreenCaptureBlocklistTest, AProcessIsJudgedByItsIdentifierAndNamedForTheRefusal) {
    auto keepass = launch("org.keepassxc.keepassxc", "KeePassXC");
    auto mail = launch("com.apple.mail", "Mail");
    auto bare = launch(std::nullopt, std::nullopt);
    EXPECT_TRUE(ScreenCaptureBlocklist::isBlocked(keepass->pid()));
    EXPECT_FALSE(ScreenCaptureBlocklist::isBlocked(mail->pid()));
    // A process without an identifier and a process number that isn't running are both let
    // through, like a missing identifier in the table above.
    EXPECT_FALSE(ScreenCaptureBlocklist::isBlocked(bare->pid()));
    EXPECT_FALSE(ScreenCaptureBlocklist::isBlocked(99999));
    EXPECT_EQ(ScreenCaptureBlocklist::appName(keepass->pid()), "KeePassXC");
    EXPECT_EQ(ScreenCaptureBlocklist::appName(99999), "приложение");
    // A running application without a name gets the same general word as a process that doesn't
    // exist, so a refusal has something to show in either case.
    EXPECT_EQ(ScreenCaptureBlocklist::appName(bare->pid()), "приложение");
}

} // namespace
} // namespace marlet
