// One dictation on the stand-in desktop, as a person first sees it: the stand-in text editor in
// front, a phrase spoken into the stand-in microphone while right Command is held, and the editor's
// text before, while the key is held (what live typing typed as the person spoke) and after; then
// what the log tells of what happened, in a person's words, with the whole log copied where it can
// be read.
#include "tests/e2e/desk/DemoLog.hpp"
#include "tests/e2e/desk/DemoStory.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"
#include "tools/common/ProgramUsage.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace DemoLog = marlet::testing::DemoLog;
namespace DemoStory = marlet::testing::DemoStory;

constexpr double heldPastTheSpeech = 3; // seconds of real time at most
constexpr double auditWait = 10;        // seconds of real time at most for the delivery's audit

const marlet::tools::ProgramUsage
    usage("usage: dictation-demo [--log FILE] [PHRASE]\n"
          "Dictates PHRASE (\"Привет world 2025\" when none is given) into the stand-in text editor;\n"
          "--log FILE keeps the app's whole log there.\n");

constexpr std::string_view auditLine = "live-typing/audit: ";

// The kinds of line that tell a newcomer the road: the key, the recording, the recognition, the
// delivery and its audit. Each kind is told once, at its first line, in the order the app wrote
// them; the rest of the log (request ids, timings, drawing) stays in the whole log.
constexpr DemoStory::Kind storyKinds[] = {
    DemoStory::Kind::dictationKey,   DemoStory::Kind::recordingStart, DemoStory::Kind::deliveryTarget,
    DemoStory::Kind::firstCharacter, DemoStory::Kind::recognized,     DemoStory::Kind::recognitionTime,
    DemoStory::Kind::finalTyped,     DemoStory::Kind::audit,
};

bool hasAudit(const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
        if (line.starts_with(auditLine)) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    const auto arguments = DemoLog::Arguments::parse(argc, argv);
    if (!arguments) {
        return usage.refuse();
    }
    const std::string said = arguments->operand.value_or("Привет world 2025");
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
    std::cout << "editor after:  \"" << desk.editorText() << "\"\n";
    // The delivery's audit reads the field back a moment after the last character.
    desk.settle([&] { return hasAudit(desk.logSinceMark()); }, auditWait);
    std::cout << "--- what happened, as the app's log tells it\n";
    for (const auto& sentence : DemoStory::tell(desk.logSinceMark(), storyKinds, true)) {
        std::cout << sentence << '\n';
    }
    if (!DemoLog::keepAndName(arguments->log, std::cout)) {
        return 1;
    }
    if (!completed) {
        std::cerr << "the dictation did not complete\n";
        return 1;
    }
    return 0;
}
