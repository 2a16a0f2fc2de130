/*
 * Decides from the bundle identifier alone whether an application's text may be read. One hit is
 * enough to block: an exact built-in identifier, an exact entry of the stored list, or a telltale
 * word anywhere in the identifier.
 */
#include "screenreply/ScreenCaptureBlocklist.hpp"

#include "common/Localization.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>

namespace marlet::ScreenCaptureBlocklist {
namespace {

constexpr std::array<std::string_view, 10> builtInBlocked{
    "com.agilebits.onepassword-osx", "com.agilebits.onepassword7", "com.agilebits.onepassword",
    "com.1password.1password",       "com.apple.Passwords",        "com.apple.keychainaccess",
    "com.bitwarden.desktop",         "org.keepassxc.keepassxc",    "com.lastpass.LastPass",
    "in.sinew.Enpass-Desktop"};
// Keep these in lower case: they are searched for in the lowercased identifier. They match inside
// longer words too, so "com.example.MyVault" is blocked by "vault".
constexpr std::array<std::string_view, 9> passwordWords{
    "password", "passwd", "keychain", "keepass", "bitwarden", "vault", "authenticator", "totp", "2fa"};

} // namespace

bool isBlocked(const std::optional<std::string>& bundleID) {
    // Without an identifier there is nothing to compare, so the answer is no.
    if (!bundleID || bundleID->empty()) {
        return false;
    }
    if (std::ranges::find(builtInBlocked, *bundleID) != builtInBlocked.end()) {
        return true;
    }
    // These entries match whole and with letter case, unlike the words below.
    const auto added = platform::Defaults::standard().stringArray(blockedAppsKey);
    if (added && std::ranges::find(*added, *bundleID) != added->end()) {
        return true;
    }
    const std::string lowered = platform::Text::lowercased(*bundleID);
    return std::ranges::any_of(
        passwordWords, [&](std::string_view word) { return lowered.find(word) != std::string::npos; });
}

// A pid with no running application counts as not blocked.
bool isBlocked(int pid) {
    const auto running = platform::Desktop::current().workspace().runningApplication(pid);
    return running && isBlocked(running->bundleIdentifier);
}

std::string appName(int pid) {
    const auto running = platform::Desktop::current().workspace().runningApplication(pid);
    if (running && running->localizedName) {
        return *running->localizedName;
    }
    return Localization::string("ocr.app.unknown", "приложение");
}

} // namespace marlet::ScreenCaptureBlocklist
