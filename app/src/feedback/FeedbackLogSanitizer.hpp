#pragma once

#include "feedback/FeedbackAppTechnology.hpp"
#include "feedback/FeedbackLogSecrets.hpp"
#include "feedback/FeedbackLogUserText.hpp"
#include "feedback/FeedbackNameFinder.hpp"
#include "platform/foundation/Regex.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Scrubs the newest log lines of one diagnostic report of personal and identifying details: text the
// person wrote or said (lines that logged it while that was allowed), folders, volumes, addresses,
// names of the person, the Mac, its devices and meetings, secrets, long tokens, quoted text, and
// applications, which become numbered labels naming their technology ("app#3(electron)"). N lines in
// give N lines out, in order, oldest first. One sanitizer serves one report on one thread; its fixed patterns
// are compiled once per process and shared.
class FeedbackLogSanitizer {
public:
    struct AudioDevice {
        std::string name;
        std::string type; // a transport name: "built-in", "usb", "bluetooth", ...
        bool input = false;
        bool output = false;
        bool operator==(const AudioDevice&) const = default;
    };

    struct App {
        std::optional<std::string> bundleID; // in the letter case it was found in
        std::vector<std::string> names;      // without duplicates
        std::optional<std::filesystem::path> bundleURL;
        bool operator==(const App&) const = default;

        // The record of a bundle folder, its names from the given one, its Info dictionary and the
        // folder's own name.
        static App fromBundle(const std::filesystem::path& url, std::optional<std::string> bundleID,
                              std::optional<std::string> name);
    };

    // What the sanitizer knows of this Mac and this person before it reads a line. A context made
    // with the defaults knows nothing, so only the pattern rules act.
    struct Context {
        std::string homeDirectory = defaultHomeDirectory();
        std::vector<std::string> userNames;
        std::vector<std::string> computerNames;
        std::vector<std::string> volumeNames;
        std::vector<std::string> meetingNames;
        std::vector<AudioDevice> audioDevices;
        std::vector<App> apps; // running first, then installed; one application may come twice
        std::set<std::string> keptQuotes;
        std::function<std::optional<App>(const std::string&)> resolveBundleID = [](const std::string&) {
            return std::optional<App>();
        };
        std::function<FeedbackAppTechnology(const App&)> technology = [](const App& app) {
            return FeedbackAppTechnologies::detect(app.bundleURL, app.bundleID);
        };

        // Off the main thread: reads the workspace, the file system, the system's names and the
        // audio devices.
        static Context current(std::set<std::string> keptQuotes,
                               const std::filesystem::path& meetingsRootPath);
        static std::string defaultHomeDirectory();
    };

    // Searched one level deep for installed applications.
    static std::vector<std::filesystem::path> applicationFolders();
    static std::vector<App> installedApps(const std::vector<std::filesystem::path>& folders);
    static std::optional<App> installedApp(const std::string& bundleID);

    // Processes of the system that keep their names and never get a label.
    static const std::set<std::string, std::less<>>& systemAppNames();

    explicit FeedbackLogSanitizer(Context context);
    // Its reader of the person's words asks the registry it belongs to.
    FeedbackLogSanitizer(const FeedbackLogSanitizer&) = delete;
    FeedbackLogSanitizer& operator=(const FeedbackLogSanitizer&) = delete;

    // Before the first scrub, over every line of the report, so that an application named anywhere
    // is known when the first line is scrubbed.
    void learn(const std::vector<std::string>& lines);
    std::vector<std::string> sanitize(const std::vector<std::string>& lines);
    std::string sanitize(const std::string& line);
    // The line scrubbed, and where its secrets' values stood in the line as they were read: the line, or
    // where it logged the person's words, the line without them.
    struct Scrubbed {
        std::string text;
        std::vector<platform::Utf16Range> secrets;
    };
    Scrubbed scrub(const std::string& line);

    // The registry, exposed for its own tests and the scrub.
    void registerApp(const App& app);
    std::optional<std::string> label(const std::string& key);
    std::optional<std::string> labelForBundleID(const std::string& bundleID);
    static bool isKeptBundleID(std::string_view bundleID);
    static bool isPlausibleAppName(std::string_view name);
    std::vector<std::string> bundleIDCandidates(std::u16string_view line) const;
    std::vector<std::string> appNameCandidates(std::u16string_view line) const;
    std::vector<std::string> stallNeighbourCandidates(std::u16string_view line) const;

private:
    using Transform = std::function<std::optional<std::string>(const std::string&)>;
    // What stands in for a secret's value until the other steps are done: a unit of the private use
    // area, which no step takes for a part of a word, a path or an address's end.
    static constexpr char16_t secretMark = u'\uE000';

    FeedbackLogUserText userTextReader(int launches);
    std::u16string scrubPlaces(std::u16string text) const;
    std::u16string scrubAddresses(std::u16string text) const;
    std::u16string scrubNames(std::u16string text) const;
    std::u16string scrubApps(std::u16string text);
    std::u16string scrubTokensAndQuotes(std::u16string text);
    std::u16string replaceUserNames(std::u16string text) const;
    void prepareNames();
    bool isKeptQuote(const std::string& inner) const;
    bool startsWithKnownName(std::string_view text) const;
    void registerCandidate(const std::string& name);
    const FeedbackNameFinder* namePattern();

    static std::u16string replaceMatches(const platform::Regex& pattern, const std::u16string& text,
                                         std::size_t group, const Transform& transform);
    static std::u16string replaceRanges(const std::u16string& text,
                                        const std::vector<platform::Utf16Range>& ranges,
                                        const Transform& transform);

    Context context_;
    std::map<std::string, App> appByKey_;
    std::map<std::string, std::string, std::less<>> keyByName_;
    std::map<std::string, std::string> keyByBundleID_;
    std::map<std::string, std::string> labels_;
    int nextNumber_ = 1;
    std::optional<FeedbackNameFinder> namePattern_;
    std::map<std::string, App> appleAppsByName_;
    std::optional<platform::Regex> otherUsersPattern_; // the folder that holds the home, when not /Users
    // The context's names in the order and with the lengths the scrub takes them, worked out once.
    std::vector<std::u16string> volumePaths_;
    std::vector<std::u16string> meetingNames_;
    std::vector<std::string> computerNames_;
    std::vector<std::pair<std::u16string, std::u16string>> deviceNames_; // name, placeholder
    std::vector<std::string> userNameCandidates_;
    FeedbackLogUserText userText_ = userTextReader(0); // set for the report's lines by `learn`
    FeedbackLogSecrets secrets_;
};

} // namespace marlet
