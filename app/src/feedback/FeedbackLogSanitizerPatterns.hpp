#pragma once

#include "platform/foundation/Regex.hpp"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The log sanitizer's fixed patterns and word sets, compiled once per process on first use and
// only read afterwards, so every report's thread shares them.
struct FeedbackLogSanitizerPatterns {
    // A pattern that is tried at every position of a line, with the texts one of which each of its
    // matches holds: a line that holds none of them is not searched.
    struct Marked {
        platform::Regex pattern;
        std::vector<std::u16string> marks;
        bool mayMatch(std::u16string_view text) const;
    };

    platform::Regex homeUsers;
    platform::Regex volumePath;
    platform::Regex homePath;
    platform::Regex homePathTail;
    Marked url;
    Marked email;
    platform::Regex ipv4;
    platform::Regex ipv6;
    Marked buildBranch;
    platform::Regex meetingFolder;
    Marked possessiveDevice;
    Marked apostropheDevice;
    platform::Regex token;
    platform::Regex quotedText;
    platform::Regex placeholder;
    platform::Regex uuid;
    platform::Regex userNamePieces;
    platform::Regex bundleID;
    platform::Regex bracketedID;
    platform::Regex stallNeighbour;
    platform::Regex characterCount;
    platform::Regex fileName;
    platform::Regex identifier;
    // Control characters, line and paragraph separators and direction controls, the tab apart.
    platform::Regex controlCharacters;
    // The time and the area a line of the log starts with, which a line a break carried on lacks.
    platform::Regex lineHead;
    platform::Regex launched;     // the line a launch of the app writes first
    platform::Regex userTextLine; // a line of an area that logged what the person wrote in plain brackets
    platform::Regex lengthNote;   // what a bracket of such a line holds with "logUserText" off
    std::vector<platform::Regex> appNames; // an application's name in group 1 of the app's own lines

    static const FeedbackLogSanitizerPatterns& get();
    // Texts that may stay inside quotes: the app's names and the permissions' names.
    static const std::set<std::string, std::less<>>& keptWords();
    // Characters as a person counts them (grapheme clusters), quickly for plain ASCII.
    static std::size_t charactersIn(std::string_view text);
    // The text without blanks at either end; line breaks stay.
    static std::string_view trimmedOfBlanks(std::string_view text);
    // The same, also without the direction marks.
    static std::string trimmedOfBlanksAndMarks(std::string_view text);
    // The "/Users/<name>" pattern for the folder that holds this platform's homes, when another.
    static std::string otherUsersPattern(std::string_view usersFolder);
};

} // namespace marlet
