#pragma once

#include "tests/e2e/desk/DayDesk.hpp"
#include "tests/e2e/desk/MorningDesk.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

// What one part of the day did on the desk, for a test to check and the run command to print.
struct DayPart {
    // What the person did (`what` empty) or what landed where (`what` names it), a line each.
    struct Line {
        std::string what;
        std::string text;
    };

    std::string name;
    std::vector<Line> lines;                     // in the order they happened
    std::vector<std::filesystem::path> pictures; // the windows it showed, drawn
    std::vector<std::string> problems;           // each step that did not land as the person meant
    std::vector<std::string> warnings;           // the app log's warning lines during the part
    double wallSeconds = 0;

    // What last landed as `what`; none when nothing did.
    const std::string* landed(std::string_view what) const;
};

// The parts of one person's day, each played on a desk that is ready for it: the morning on a new
// person's Mac, the others where the first run is over.
namespace DayParts {

// Marlet's first launch: the tour from the download question to its ready step while the model comes
// from the host and is verified, both permissions granted, the practice and the finish; then the next
// launch, which shows no tour.
DayPart morning(MorningDesk& desk);
// A dictation typed live into the editor, a Russian sentence typed on the U.S. source and corrected,
// one correction taken back with Command-Z, a selection polished by the corrector with its card and
// taken back, and a copied text pasted again from the clipboard history.
DayPart writing(DayDesk& desk);
// A quick action on a selected paragraph accepted into the mail's reply field, and a spoken screen
// reply to the letter in the mail window.
DayPart mail(DayDesk& desk);
// A call recorded on both channels, stopped, transcribed, its notes written through the gateway and
// opened in the meetings window.
DayPart call(DayDesk& desk);
// The dictation key changed on the settings window's home and layout correction turned off on its
// page: the old key, the new key and a wrong-layout word after it; then English picked for the app,
// and the status menu and the settings window read after the relaunch.
DayPart settings(DayDesk& desk);
// The month's statistics as the day left them, the statistics page showing them, feedback sent from
// the quick panel's card, the feedback window, and the sign-out on the account page.
DayPart evening(DayDesk& desk);
// The app quit and launched again in the same home: the children left and every store read back.
DayPart quitAndRelaunch(DayDesk& desk);

} // namespace DayParts

} // namespace marlet::testing
