// One dictation on the stand-in desktop, as a person first sees it: the stand-in text editor in
// front, a phrase spoken into the stand-in microphone while right Command is held, and the editor's
// text before, while the key is held (what live typing typed as the person spoke) and after, with the
// dictation's lines of the app log.
#include "tests/e2e/desk/DictationDesk.hpp"
#include "tools/common/ProgramUsage.hpp"

#include <iostream>
#include <string>

namespace {

constexpr double heldPastTheSpeech = 3; // seconds of real time at most

const marlet::tools::ProgramUsage
    usage("usage: dictation-demo [PHRASE]\n"
          "Dictates PHRASE (\"Привет world 2025\" when none is given) into the stand-in "
          "text editor.\n");

} // namespace

int main(int argc, char** argv) {
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    if (argc > 2 || (argc == 2 && marlet::tools::ProgramUsage::isOption(argv[1]))) {
        return usage.refuse();
    }
    const std::string said = argc > 1 ? argv[1] : "Привет world 2025";
    marlet::testing::DictationDesk desk;
    if (!desk.ready()) {
        std::cerr << "the recognition worker did not start\n";
        return 1;
    }
    std::cout << "editor before: \"" << desk.editorText() << "\"\n"
              << "holding right Command while the microphone hears \"" << said << "\"\n";
    desk.press(said);
    // The key stays down a little past the speech, as long as the worker takes to hear its end.
    desk.speakToTheEnd();
    desk.speakUntil([&] { return desk.latestHypothesis() == said; }, heldPastTheSpeech);
    std::cout << "editor while the key is held: \"" << desk.editorText() << "\"\n";
    const bool completed = desk.release();
    std::cout << "editor after:  \"" << desk.editorText() << "\"\n--- the dictation's log lines\n";
    for (const auto& line : desk.logSinceMark()) {
        std::cout << line << '\n';
    }
    if (!completed) {
        std::cerr << "the dictation did not complete\n";
        return 1;
    }
    return 0;
}
