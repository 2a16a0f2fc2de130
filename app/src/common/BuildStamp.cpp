/*
 * Reads the build stamp from the Info dictionary and turns it into values, labels and one-line
 * descriptions. Nearly all reads go through string(), which treats an empty value as missing, so
 * the rest handles just one kind of absence. Functions that take a dictionary can be run on one
 * other than the main bundle's, while the plain getters read the main one. Nothing is cached here.
 */
#include "common/BuildStamp.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "common/V4Text.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Defaults.hpp"

#include <charconv>

namespace marlet::BuildStamp {
namespace {

// Reads base0 up to base(count - 1). A gap is skipped and does not end the list: with only numbers
// 0 and 2 present, the result has two entries in that order.
std::vector<std::string> numbered(std::string_view base, int count, const Json& info) {
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i) {
        if (auto value = string(std::string(base) + std::to_string(i), info)) {
            values.push_back(std::move(*value));
        }
    }
    return values;
}

std::string behindMainInterfaceText(std::int64_t behind) {
    return V4Text(" · %@ %@ behind main")
        .filled({std::to_string(behind), V4Text::plural(behind, "commit", "commits")})
        .resolved();
}

} // namespace

const Json& mainInfo() {
    return platform::Bundle::main().infoDictionary();
}

std::optional<std::string> string(std::string_view key, const Json& info) {
    auto value = platform::jsonString(info, key);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> version() {
    return string("MarletBuildVersion");
}
std::optional<std::string> branch() {
    return string("MarletBuildBranch");
}
std::optional<std::string> commit() {
    return string("MarletBuildCommit");
}
std::optional<std::string> buildTime() {
    return string("MarletBuildTime");
}
std::optional<std::string> channel() {
    return string("MarletBuildChannel");
}
std::optional<std::string> root() {
    return string("MarletBuildRoot");
}

bool isDirty(const Json& info) {
    // Only the exact text "1" counts; a missing key or another text such as "true" means not
    // dirty.
    return string("MarletBuildDirty", info) == "1";
}

std::optional<std::int64_t> behindMain(const Json& info) {
    auto text = string("MarletBuildBehindMain", info);
    if (!text) {
        return std::nullopt;
    }
    std::string_view digits = *text;
    bool negative = false;
    // The sign is taken off because from_chars accepts a minus but no plus. Only a minus is put
    // back below, so "+3" gives 3 and "-2" gives -2.
    if (digits.starts_with('+') || digits.starts_with('-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Just one sign is removed above, so "--2" fails here, as do a lone "+", "3a" and text with
    // spaces.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    std::string signedDigits = (negative ? "-" : "") + std::string(digits);
    auto [end, error] =
        std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    // A number too large for 64 bits gives no value instead of a clamped one.
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string> recentCommits(const Json& info) {
    return numbered("MarletBuildRecent", 3, info);
}

std::vector<std::string> whatsNewLines(const Json& info) {
    auto lines = numbered("MarletWhatsNew", 6, info);
    // Without written notes, the recent commit lines stand in for them.
    return lines.empty() ? recentCommits(info) : lines;
}

std::vector<std::string> changes(const Json& info) {
    return numbered("MarletBuildChange", 12, info);
}

bool isDeveloperBuild(const Json& info) {
    // A channel, when present, settles the answer alone: channel "beta" with flavor "local" is not
    // a developer build. The flavor counts only when there is no channel.
    if (auto value = string("MarletBuildChannel", info)) {
        return *value == "developer";
    }
    if (auto flavor = string("MarletBuildFlavor", info)) {
        return *flavor == "local" || *flavor == "developer";
    }
    return false;
}

bool showsBuildPanel() {
    // Developer builds show the panel until the stored flag says false; in other builds the flag
    // has no effect.
    return isDeveloperBuild() && platform::Defaults::standard().boolValue(buildPanelShownKey).value_or(true);
}

// Shortens a branch to at most two words: "claude/fix-audio-route-a1b2c3" loses its prefix, then
// its ending, and gives "fix-audio".
std::string shortBranchLabel(const Json& info) {
    auto name = string("MarletBuildBranch", info);
    if (!name) {
        return "?";
    }
    std::string text = *name;
    if (text.starts_with("claude/")) {
        text.erase(0, 7);
    }
    // Seven is the dash plus six characters. The test is on length alone, so a six-letter last
    // word goes as well: "fix-volume" becomes "fix".
    if (auto dash = text.rfind('-'); dash != std::string::npos && text.size() - dash == 7) {
        text.erase(dash);
    }
    std::vector<std::string> pieces;
    for (std::size_t start = 0; start <= text.size();) {
        auto end = text.find('-', start);
        end = end == std::string::npos ? text.size() : end;
        // Leading, trailing and doubled dashes leave empty pieces, which are dropped so that they
        // do not use up one of the two words.
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    // Reached when only the prefix or dashes were there; the label is then empty, while a missing
    // branch gives "?".
    if (pieces.empty()) {
        return {};
    }
    return pieces.size() == 1 ? pieces[0] : pieces[0] + "-" + pieces[1];
}

// Without a branch the whole build counts as unstamped, whatever other keys exist. A full line
// reads "main · abc123 + uncommitted changes · 2 behind main · " and then the build time.
std::string summary(const Json& info) {
    auto name = string("MarletBuildBranch", info);
    if (!name) {
        return "unstamped build";
    }
    std::string text = *name + " · " + string("MarletBuildCommit", info).value_or("?");
    if (isDirty(info)) {
        text += " + uncommitted changes";
    }
    // Zero, a negative count and an unreadable one all leave this part out.
    if (auto behind = behindMain(info); behind && *behind > 0) {
        text += " · " + std::to_string(*behind) + " behind main";
    }
    if (auto time = string("MarletBuildTime", info)) {
        text += " · " + *time;
    }
    return text;
}

// Keeps the same parts in the same order as summary(), but takes its wording from the interface
// texts; a change to the layout of one usually belongs in both.
std::string statusLine(const Json& info) {
    auto name = string("MarletBuildBranch", info);
    if (!name) {
        return Localization::string("build.unknown", "сборка без штампа");
    }
    std::string text = *name + " · " + string("MarletBuildCommit", info).value_or("?");
    if (isDirty(info)) {
        text += V4Text(" + uncommitted edits").resolved();
    }
    if (auto behind = behindMain(info); behind && *behind > 0) {
        text += behindMainInterfaceText(*behind);
    }
    if (auto time = string("MarletBuildTime", info)) {
        text += " · " + *time;
    }
    return text;
}

// Writes one log line and checks no permission itself: the Accessibility state is whatever the
// caller passes in.
void logPermissionIdentity(bool accessibilityTrusted) {
    const Json& info = mainInfo();
    std::string displayName = "?";
    // The display name goes first and the plain bundle name is used only without it.
    if (auto name = platform::jsonString(info, "CFBundleDisplayName")) {
        displayName = *name;
    } else if (auto bundleName = platform::jsonString(info, "CFBundleName")) {
        displayName = *bundleName;
    }
    // This platform has no code-signing services to name a signer.
    std::string signer = "unreadable";
    std::string identifier = platform::Bundle::main().bundleIdentifier().value_or("?");
    Log::write("permission: Accessibility " + std::string(accessibilityTrusted ? "YES" : "NO") +
               " · listed in permissions as «" + displayName + "»" + " · signed by «" + signer + "»" +
               " · identifier " + identifier);
}

} // namespace marlet::BuildStamp
