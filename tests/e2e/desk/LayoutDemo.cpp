// The layout switcher on the stand-in desktop, as a person first sees it: the stand-in text editor in
// front, keys pressed on the stand-in keyboard one at a time, and the editor's text, the selected
// input source and the switcher's lines that tell its corrections after each step.
//   layout-demo [--live-off]           the keys of "ghbdtn vbh" on the U.S. source, the keys of
//                                      "hello world" on the Russian source, then one more
//                                      correction and the Command-Z that takes it back
//   layout-demo [--live-off] "KEYS"    KEYS, by their U.S. labels, on the U.S. source
//   layout-demo [--live-off] --table   lines "<typed>\t<source id>[\t...]" from standard input, as
//                                      layout-eval reads them: each row typed on a fresh line with
//                                      the keys of its source and a space, printed as
//                                      "<typed>\t<source id>\t<what the field shows>"; rows of the
//                                      held-out table (layout-eval --held-out) are followed by their
//                                      figures
// Live conversion is the app's default (on: words flip while they are typed); --live-off leaves
// corrections to the word boundary. --log FILE keeps the app's whole log there and names it last.
#include "platform/desktop/InputSources.hpp"
#include "platform/foundation/Text.hpp"
#include "tests/e2e/desk/DemoLog.hpp"
#include "tests/e2e/desk/DemoStory.hpp"
#include "tests/e2e/desk/LayoutDesk.hpp"
#include "tools/common/ProgramUsage.hpp"
#include "tools/layout-eval/HeldOutWords.hpp"

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using marlet::platform::InputSources;
using marlet::platform::Text;
using marlet::testing::LayoutDesk;
namespace DemoStory = marlet::testing::DemoStory;
using marlet::tools::HeldOutWords::Judged;

constexpr double settles = 0.5; // seconds for a correction's source and audit

// What the switcher did to the words: a flip while typing, a correction at the word's end, one taken
// back. How it got there (bridges, gates, rules, sounds) stays in the whole log.
constexpr DemoStory::Kind correctionKinds[] = {DemoStory::Kind::liveFlip, DemoStory::Kind::wordCorrected,
                                               DemoStory::Kind::flipTakenBack, DemoStory::Kind::watchdog};

std::string sourceName(std::string_view id) {
    return id == InputSources::usID ? "U.S." : id == InputSources::russianID ? "Russian" : std::string(id);
}

// The editor's text in quotes, each of its lines on a line of its own under the first, aligned after
// the opening quote; other control characters escaped.
std::string quoted(std::string_view label, std::string_view text) {
    std::string out = std::string(label) + "\"";
    const std::string indent(label.size() + 1, ' ');
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        out += Text::escapedControls(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            break;
        }
        out += "\n" + indent;
        start = end + 1;
    }
    return out + "\"\n";
}

// One step of the demo: what it does, then the editor, the source and the switcher's lines.
void step(LayoutDesk& desk, std::string_view what, const std::function<void()>& action) {
    desk.markLog();
    std::cout << "--- " << what << "\n" << quoted("  editor before: ", desk.editorText());
    action();
    desk.clock.advance(settles);
    std::cout << quoted("  editor after:  ", desk.editorText()) << "  source: " << sourceName(desk.source())
              << "\n";
    for (const auto& sentence : DemoStory::tell(desk.logSinceMark(), correctionKinds)) {
        std::cout << "  | " << sentence << "\n";
    }
}

// Command-Z takes back only the correction just made: with live conversion the flip before the
// word's next letter, otherwise the word before the next key.
int sentences(LayoutDesk& desk, bool live) {
    step(desk, "the keys of \"ghbdtn vbh\" on the U.S. source", [&] { desk.type("ghbdtn vbh "); });
    step(desk, "Return, then the keys of \"hello world\" on the Russian source", [&] {
        desk.press("return");
        desk.selectSource(InputSources::russianID);
        desk.type("hello world ");
    });
    const std::string_view word = live ? "ghb" : "ghbdtn ";
    step(desk, "Return, then the keys of \"" + std::string(word) + "\" on the U.S. source", [&] {
        desk.press("return");
        desk.selectSource(InputSources::usID);
        desk.type(word);
    });
    step(desk, "Command-Z, which takes that correction back", [&] { desk.press("cmd+z"); });
    return 0;
}

int keys(LayoutDesk& desk, std::string_view labels) {
    step(desk, "the keys \"" + std::string(labels) + "\" on the U.S. source", [&] { desk.type(labels); });
    return 0;
}

// What the field shows of one typed row: the line after the Return, without the space the row ended
// with; the reason the switcher gave for the row's last word, or that it flipped the word live.
struct Typed {
    std::string shown;
    std::string reason;
};

std::optional<Typed> typeRow(LayoutDesk& desk, std::string_view typed, std::string_view sourceID,
                             const std::string& lastReason) {
    desk.clearEditor();
    desk.press("return"); // a fresh line: no previous word, no recent language
    desk.selectSource(sourceID);
    if (desk.source() != sourceID) {
        return std::nullopt;
    }
    desk.markLog();
    if (!desk.typeWithKeysOf(std::string(typed) + " ")) {
        return std::nullopt;
    }
    desk.clock.advance(settles);
    std::string shown = desk.editorText();
    shown.erase(0, shown.find('\n') + 1);
    if (shown.ends_with(' ')) {
        shown.pop_back();
    }
    std::string reason = lastReason;
    for (const auto& line : desk.logSinceMark()) {
        if (line.starts_with("layout: LIVE flip")) {
            reason = "live flip, then " + lastReason;
        }
    }
    return Typed{shown, reason};
}

int table(LayoutDesk& desk) {
    std::string lastReason;
    desk.switcher().decisionSink = [&](bool, const std::string& reason) { lastReason = reason; };
    std::vector<Judged> judged;
    bool allRows = true;
    int failed = 0;
    for (std::string line; std::getline(std::cin, line);) {
        const std::size_t tab = line.find('\t');
        const std::string typed = line.substr(0, tab);
        const std::string rest = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        const std::string sourceID = rest.substr(0, rest.find('\t'));
        lastReason.clear();
        std::optional<Typed> result = typeRow(desk, typed, sourceID, lastReason);
        if (!result) {
            std::cerr << "layout-demo: cannot type on " << sourceID << ": " << Text::escapedControls(line)
                      << "\n";
            ++failed;
            continue;
        }
        std::cout << Text::escapedControls(typed) << "\t" << sourceID << "\t"
                  << Text::escapedControls(result->shown) << "\n";
        if (auto row = marlet::tools::HeldOutWords::parse(line)) {
            judged.push_back({*row, result->shown != typed, result->shown, result->reason});
        } else {
            allRows = false;
        }
    }
    if (allRows && !judged.empty()) {
        std::cout << "\n" << marlet::tools::HeldOutWords::summary(judged);
    }
    return failed == 0 ? 0 : 1;
}

const marlet::tools::ProgramUsage usage("usage: layout-demo [--live-off] [--log FILE] [--table | KEYS]\n"
                                        "--log FILE keeps the app's whole log there.\n");

} // namespace

int main(int argc, char** argv) {
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    bool live = true;
    bool tableMode = false;
    std::optional<std::string> labels;
    std::optional<std::filesystem::path> keptLog;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--live-off") {
            live = false;
        } else if (argument == "--log" && i + 1 < argc && !keptLog) {
            keptLog = argv[++i];
        } else if (argument == "--table") {
            tableMode = true;
        } else if (!argument.starts_with("--") && !labels) {
            labels = argument;
        } else {
            return usage.refuse();
        }
    }
    if (tableMode && labels) {
        return usage.refuse();
    }
    LayoutDesk desk(live);
    if (!desk.ready()) {
        std::cerr << "layout-demo: the layout switcher did not load its models\n";
        return 1;
    }
    if (tableMode) {
        return table(desk);
    }
    std::cout << "live conversion " << (live ? "on" : "off") << "; source: " << sourceName(desk.source())
              << "\n";
    const int status = labels ? keys(desk, *labels) : sentences(desk, live);
    return marlet::testing::DemoLog::keepAndName(keptLog, std::cout) ? status : 1;
}
