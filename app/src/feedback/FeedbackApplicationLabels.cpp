// The sanitizer's application registry: which applications a report's log names, under which keys,
// and the numbered labels that replace them.
#include "common/AppIdentity.hpp"
#include "feedback/FeedbackLogSanitizer.hpp"
#include "feedback/FeedbackLogSanitizerPatterns.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <filesystem>

namespace marlet {
namespace {

using platform::Regex;
using platform::Text;
using Patterns = FeedbackLogSanitizerPatterns;

bool isAppleID(std::string_view bundleID) {
    return Text::lowercased(bundleID).starts_with("com.apple.");
}

std::string trimmed(std::string_view text) {
    return std::string(Text::trimmed(text));
}

// Collects the first capture group of each match. A match in which that group took no part is
// skipped, but a group that matched empty text is returned as an empty string.
std::vector<std::string> groupOnes(const Regex& pattern, std::u16string_view line) {
    std::vector<std::string> found;
    for (const auto& match : pattern.matches(line)) {
        if (match.rangeCount() > 1 && match.range(1).location != platform::Utf16Range::notFound) {
            found.push_back(match.utf8(1));
        }
    }
    return found;
}

} // namespace

// Holds display names and identifiers in one set. Lookups are exact, so the identifiers are stored
// in lower case and callers lowercase theirs first. A name found here is never plausible as an
// application name, and an identifier found here gets no label.
const std::set<std::string, std::less<>>& FeedbackLogSanitizer::systemAppNames() {
    static const std::set<std::string, std::less<>> names = {
        "loginwindow",
        "Finder",
        "Dock",
        "SystemUIServer",
        "Control Centre",
        "Control Center",
        "Notification Centre",
        "Notification Center",
        "Spotlight",
        "System Settings",
        "System Preferences",
        "SecurityAgent",
        "SecurityAgentHelper",
        "coreautha",
        "WindowServer",
        "com.apple.loginwindow",
        "com.apple.finder",
        "com.apple.dock",
        "com.apple.systemuiserver",
        "com.apple.controlcenter",
        "com.apple.notificationcenterui",
        "com.apple.spotlight",
        "com.apple.systempreferences",
        "com.apple.securityagent",
    };
    return names;
}

FeedbackLogSanitizer::FeedbackLogSanitizer(Context context) : context_(std::move(context)) {
    prepareNames();
    const auto usersFolder = std::filesystem::path(context_.homeDirectory).parent_path().string();
    // A home of /home/ann gives /home and so an extra pattern for that folder. /Users needs none
    // here, and the size check leaves out an empty parent and the bare root, which would otherwise
    // become a pattern for "/".
    if (usersFolder.size() >= 2 && usersFolder != "/Users") {
        if (auto pattern = Regex::compile(Patterns::otherUsersPattern(usersFolder))) {
            otherUsersPattern_ = *pattern;
        }
    }
    // Apple's applications are known by identifier from the start; their names are replaced only
    // once the log shows them in an application's place.
    for (const auto& app : context_.apps) {
        if (app.bundleID && isAppleID(*app.bundleID)) {
            for (const auto& name : app.names) {
                // Set aside for registerCandidate, which looks here when the log shows a name. If
                // two applications share a name, the first one listed keeps it.
                appleAppsByName_.try_emplace(name, app);
            }
            // The empty name list gives the application a key by identifier without entering its
            // names in keyByName_, from which the name finder is built.
            registerApp(App{app.bundleID, {}, app.bundleURL});
        } else {
            registerApp(app);
        }
    }
}

// Files an application under one key: "id:" and the lowercased identifier, or "name:" and the
// first name when it has no identifier. A name already known leads to the key it has, so a bare
// name joins the application registered with it earlier. An application with neither is ignored.
// All maps use try_emplace, so the first registration wins and a later one can only add names.
void FeedbackLogSanitizer::registerApp(const App& app) {
    std::string key;
    if (app.bundleID) {
        const std::string id = Text::lowercased(*app.bundleID);
        key = keyByBundleID_.try_emplace(id, "id:" + id).first->second;
    } else if (app.names.empty()) {
        return;
    } else {
        const auto known = keyByName_.find(app.names.front());
        key = known != keyByName_.end() ? known->second : "name:" + app.names.front();
    }
    appByKey_.try_emplace(key, app);
    for (const auto& name : app.names) {
        const std::string clean = trimmed(name);
        if (isPlausibleAppName(clean)) {
            keyByName_.try_emplace(clean, key);
        }
    }
    // The finder was built from the earlier names and has to be rebuilt on the next request.
    namePattern_.reset();
}

// Decides whether text may be registered as a name, and so be replaced wherever it turns up. Fewer
// than 3 or more than 60 characters, or no letter at all, is refused. So are system names, this
// application's own names, and text with "<" or "app#", the latter because it is how the labels
// themselves begin.
bool FeedbackLogSanitizer::isPlausibleAppName(std::string_view name) {
    const std::size_t length = Patterns::charactersIn(name);
    const std::string product(AppIdentity::productName);
    return length >= 3 && length <= 60 && !systemAppNames().contains(name) &&
           name != AppIdentity::productName && name != AppIdentity::localName &&
           !name.starts_with(product + " ") && std::ranges::any_of(Text::codePoints(name), Text::isLetter) &&
           name.find('<') == std::string_view::npos && name.find("app#") == std::string_view::npos &&
           !Patterns::get().characterCount.hasMatch(name);
}

// Gives a key its label on first request, for example app#3(electron), and the same one ever
// after. Numbers therefore follow the order of requests, not of registration. An unknown key or a
// system application gets none and uses up no number.
std::optional<std::string> FeedbackLogSanitizer::label(const std::string& key) {
    if (auto given = labels_.find(key); given != labels_.end()) {
        return given->second;
    }
    const auto app = appByKey_.find(key);
    if (app == appByKey_.end() ||
        (app->second.bundleID && systemAppNames().contains(Text::lowercased(*app->second.bundleID)))) {
        return std::nullopt;
    }
    std::string made = "app#" + std::to_string(nextNumber_++) + "(" +
                       std::string(FeedbackAppTechnologies::rawValue(context_.technology(app->second))) + ")";
    labels_.emplace(key, made);
    return made;
}

// System identifiers are turned away before registration. Any other unknown one is registered on
// the spot, which guarantees the entry that at() needs below.
std::optional<std::string> FeedbackLogSanitizer::labelForBundleID(const std::string& bundleID) {
    const std::string id = Text::lowercased(bundleID);
    if (systemAppNames().contains(id) || systemAppNames().contains(bundleID)) {
        return std::nullopt;
    }
    if (!keyByBundleID_.contains(id)) {
        registerApp(App{bundleID, {}, std::nullopt});
    }
    return label(keyByBundleID_.at(id));
}

// Tells which identifiers may stay readable. The added dot admits this application's own
// sub-identifiers but not a foreign one that merely begins with the same letters.
bool FeedbackLogSanitizer::isKeptBundleID(std::string_view bundleID) {
    const std::string id = Text::lowercased(bundleID);
    const std::string own(AppIdentity::appBundleIdentifier);
    return id == own || id.starts_with(own + ".") || id == AppIdentity::makerBundleIdentifier ||
           id.starts_with("com.apple.keylayout.") || id.starts_with("com.apple.inputmethod.") ||
           id.starts_with("com.apple.keyboardlayout.");
}

// Registers the applications the given lines mention, each line in the order identifiers, names,
// stall neighbours. The order matters because the later steps skip names the earlier ones made
// known. The pass uses a reader of its own, so userText_ stays as newly made.
void FeedbackLogSanitizer::learn(const std::vector<std::string>& lines) {
    const int launches = FeedbackLogUserText::launchesIn(lines);
    userText_ = userTextReader(launches);
    FeedbackLogUserText reader = userTextReader(launches);
    for (const auto& line : lines) {
        // The person's words are no application's name.
        const std::u16string text = Text::toUtf16(reader.withoutUserText(line));
        for (const auto& id : bundleIDCandidates(text)) {
            if (keyByBundleID_.contains(Text::lowercased(id))) {
                continue;
            }
            const auto answer = context_.resolveBundleID(id);
            // An identifier that cannot be resolved is registered without names. It still gets a
            // key, and the check above then spares asking for it again on later lines.
            registerApp(answer ? App{id, answer->names, answer->bundleURL} : App{id, {}, std::nullopt});
        }
        for (const auto& name : appNameCandidates(text)) {
            if (!keyByName_.contains(name)) {
                registerCandidate(name);
            }
        }
        for (const auto& name : stallNeighbourCandidates(text)) {
            registerCandidate(name);
        }
    }
    namePattern_.reset();
}

// A name of one of Apple's applications set aside by the constructor is registered with its
// identifier, so the name joins the existing "id:" key. Any other name stands alone under a
// "name:" key.
void FeedbackLogSanitizer::registerCandidate(const std::string& name) {
    const auto apple = appleAppsByName_.find(name);
    registerApp(apple != appleAppsByName_.end() ? apple->second : App{std::nullopt, {name}, std::nullopt});
}

std::vector<std::string> FeedbackLogSanitizer::bundleIDCandidates(std::u16string_view line) const {
    const auto& patterns = Patterns::get();
    std::vector<std::string> found;
    const auto consider = [&](const std::string& id, bool bracketed) {
        const bool capitalised = std::ranges::any_of(id, [](char c) { return c >= 'A' && c <= 'Z'; });
        // Text in brackets is a weaker hint: it counts only if it has the form of an identifier or
        // contains a capital letter from A to Z. Kept identifiers, repeats and file names are
        // dropped from both sources.
        if (isKeptBundleID(id) || std::ranges::find(found, id) != found.end() ||
            (bracketed && !patterns.bundleID.hasMatch(std::string_view(id)) && !capitalised) ||
            patterns.fileName.hasMatch(std::string_view(id))) {
            return;
        }
        found.push_back(id);
    };
    for (const auto& id : groupOnes(patterns.bundleID, line)) {
        consider(id, false);
    }
    for (const auto& id : groupOnes(patterns.bracketedID, line)) {
        consider(id, true);
    }
    return found;
}

std::vector<std::string> FeedbackLogSanitizer::appNameCandidates(std::u16string_view line) const {
    std::vector<std::string> found;
    for (const auto& pattern : Patterns::get().appNames) {
        for (const auto& raw : groupOnes(pattern, line)) {
            std::string name(Patterns::trimmedOfBlanks(raw));
            if (isPlausibleAppName(name) && std::ranges::find(found, name) == found.end()) {
                found.push_back(std::move(name));
            }
        }
    }
    return found;
}

std::vector<std::string> FeedbackLogSanitizer::stallNeighbourCandidates(std::u16string_view line) const {
    // The plain text search comes before the pattern, so other lines cannot yield neighbours by
    // chance. The marker is accepted in English and in Russian.
    const std::string text = Text::toUtf8(line);
    if (text.find("stall/neighbours: ") == std::string::npos &&
        text.find("застой/соседи: ") == std::string::npos) {
        return {};
    }
    std::vector<std::string> found;
    for (const auto& raw : groupOnes(Patterns::get().stallNeighbour, line)) {
        std::string name = trimmed(raw);
        // A neighbour is new only if it is neither a known name nor a known name followed by
        // further words. With "Foo" registered, "Foo Helper" is left out.
        if (!keyByName_.contains(name) && isPlausibleAppName(name) &&
            !Patterns::get().identifier.hasMatch(std::string_view(name)) && !startsWithKnownName(name)) {
            found.push_back(std::move(name));
        }
    }
    return found;
}

// The space after the known name is required: for "Foo", "Foo Helper" matches, while "Foobar" and
// "Foo" itself do not. The size comparison also keeps the index within the text.
bool FeedbackLogSanitizer::startsWithKnownName(std::string_view text) const {
    return std::ranges::any_of(keyByName_, [&](const auto& entry) {
        return text.size() > entry.first.size() && text.starts_with(entry.first) &&
               text[entry.first.size()] == ' ';
    });
}

// Builds the finder on demand and keeps it until a registration discards it. The result is null
// while no name is known, and a returned pointer must not be held across registerApp or learn.
const FeedbackNameFinder* FeedbackLogSanitizer::namePattern() {
    if (!namePattern_ && !keyByName_.empty()) {
        std::vector<std::string> names;
        for (const auto& [name, key] : keyByName_) {
            names.push_back(name);
        }
        namePattern_.emplace(names);
    }
    return namePattern_ ? &*namePattern_ : nullptr;
}

} // namespace marlet
