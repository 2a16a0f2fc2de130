/*
 * Measures how much text can be read from running applications and prints the figures through the
 * callback it is given. Environment variables steer it: a level turns it on and from 2 adds
 * previews of the text, a window title narrows it to one Safari window, and a flag adds OCR.
 * Without a title it takes the regular applications one after another, reads the selection and the
 * window, and tries OCR where the window gave too little.
 */
#include "screenreply/ScreenContextProbe.hpp"

#include "accessibility/ScreenRecordingAccess.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "screenreply/AXTextHarvester.hpp"
#include "screenreply/WindowOCR.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace marlet::ScreenContextProbe {
namespace {

// Seconds for one application's window; reading its selection is not covered by this budget.
constexpr double probeBudget = 1.5;
constexpr double ocrWait = 20;
constexpr std::size_t previewCharacters = 160;
// Both thresholds are in graphemes: a window with 199 is marked "OCR needed", one with 200 "AX is
// enough".
constexpr std::size_t enoughWindowText = 200;
constexpr std::size_t enoughOCRText = 40;

std::optional<std::string> variable(const char* name) {
    return platform::Environment::current().value(name);
}

// The fraction is cut off, not rounded: 0.0129 s gives 12.
long long msSince(double start) {
    return static_cast<long long>((platform::Clock::active().uptime() - start) * 1000);
}

std::size_t lengthOf(const std::optional<std::string>& text) {
    return text ? platform::Text::graphemeCount(*text) : 0;
}

// The first characters of a text on one line.
std::string preview(const std::string& text) {
    // Cut by graphemes, so that no character is split at the end of the preview.
    const auto characters = platform::Text::graphemes(text);
    std::string out;
    for (std::size_t i = 0; i < std::min(characters.size(), previewCharacters); ++i) {
        out += characters[i] == "\n" ? " ⏎ " : characters[i];
    }
    return out;
}

// Counts graphemes because a Cyrillic letter takes two bytes and a byte count would pad too
// little. A text already wider than the column is left whole.
std::string padded(std::string text, std::size_t width) {
    for (std::size_t length = platform::Text::graphemeCount(text); length < width; ++length) {
        text += ' ';
    }
    return text;
}

std::string rightAligned(long long value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%*lld", width, value);
    return buffer;
}

// Written only as a new file of this user, never through a link: the text is another application's.
void writeOutput(const std::string& path, const std::string& text, const Print& print) {
    auto file = platform::OwnFile::open(path, platform::OwnFile::createNew);
    if (!file) {
        // Only an existing path is reported here; after other failures this function just returns.
        if (file.error().code == EEXIST) { // a link too
            print("Scoped probe refused: output path already exists, not written: " + path);
        }
        return;
    }
    (void)platform::OwnFile::writeWhole(file->get(), text, path);
}

// Every condition must hold before any page text is read: Safari in front, a focused window, and
// exactly the wanted title.
void scopedProbe(const std::string& wantedTitle, const Print& print) {
    auto& desktop = platform::Desktop::current();
    const auto front = desktop.workspace().frontmostApplication();
    if (!front || front->bundleIdentifier != "com.apple.Safari") {
        return print("Scoped probe refused: Safari is not frontmost");
    }
    auto& ax = desktop.accessibility();
    const auto window =
        AXTextHarvester::elementAttribute(ax, ax.applicationElement(front->pid), "AXFocusedWindow");
    if (!window) {
        return print("Scoped probe: no focused window");
    }
    // A title that could not be read is a mismatch too, since an empty optional equals no string.
    if (AXTextHarvester::stringAttribute(ax, *window, "AXTitle") != wantedTitle) {
        return print("Scoped probe refused: window title mismatch");
    }
    // Taken after the checks, so the elapsed time covers the harvest alone.
    const double start = platform::Clock::active().uptime();
    const bool articleOnly = variable("MARLET_SCREEN_CONTEXT_PROBE_ARTICLE") == "1";
    const auto harvest =
        AXTextHarvester::harvest(front->pid, std::string("com.apple.Safari"), articleOnly, probeBudget);
    print(std::string("Scoped Safari probe: trusted=") + (ax.isProcessTrusted() ? "true" : "false") +
          " chars=" + std::to_string(lengthOf(harvest.text)) + " nodes=" + std::to_string(harvest.nodes) +
          " limit=" + (harvest.hitDeadline ? "true" : "false") +
          " elapsed_ms=" + std::to_string(msSince(start)));
    // With no text harvested, no file is created.
    if (auto output = variable("MARLET_SCREEN_CONTEXT_PROBE_OUTPUT"); output && harvest.text) {
        writeOutput(*output, *harvest.text, print);
    }
}

void yieldTable(const Print& print) {
    auto& desktop = platform::Desktop::current();
    const int own = desktop.workspace().currentApplication().pid;
    std::vector<platform::RunningApplication> apps;
    for (auto& app : desktop.workspace().runningApplications()) {
        // Leaves out background and menu-bar processes, which are not `regular`, and this process
        // itself.
        if (app.activationPolicy == platform::ActivationPolicy::regular && !app.isTerminated &&
            app.pid != own) {
            apps.push_back(app);
        }
    }
    // Applications without a name sort as an empty string, so they come first and are printed as
    // "?".
    std::ranges::stable_sort(
        apps, {}, [](const platform::RunningApplication& app) { return app.localizedName.value_or(""); });
    // Without the permission other applications' elements cannot be read, and the zeros would look
    // like real measurements; hence the warning in the heading.
    const bool trusted = desktop.accessibility().isProcessTrusted();
    print("Accessibility yield probe over " + std::to_string(apps.size()) + " apps");
    print(std::string("AX trusted: ") + (trusted ? "true" : "false") +
          (trusted
               ? ""
               : "  ← ZEROS BELOW MEAN NOTHING, run the binary from the bundle that holds the permission"));
    print(std::string(72, '-'));
    for (const auto& app : apps) {
        // The printed time covers the selection and the window together, so it can exceed the
        // window's own budget.
        const double start = platform::Clock::active().uptime();
        const auto selection = AXTextHarvester::focusedSelection(app.pid);
        const auto harvest = AXTextHarvester::harvest(app.pid, std::nullopt, false, probeBudget);
        const std::size_t window = lengthOf(harvest.text);
        print(padded(app.localizedName.value_or("?"), 22) + " selection " +
              rightAligned(static_cast<long long>(lengthOf(selection)), 6) + ", window " +
              rightAligned(static_cast<long long>(window), 7) + " chars, " + rightAligned(msSince(start), 5) +
              " ms, nodes " + rightAligned(harvest.nodes, 5) + " — " +
              (window >= enoughWindowText ? "AX is enough" : "OCR needed") +
              (harvest.hitDeadline ? " (hit the time cap)" : ""));
        if (level() >= 2 && harvest.text && !harvest.text->empty()) {
            print("    ↳ " + preview(*harvest.text));
        }
        if (ocrProbeEnabled() && window < enoughWindowText) {
            probeOCR(app.pid, print);
        }
    }
}

} // namespace

void printLine(std::string_view line) {
    // Written by length, because a string_view need not end in a zero. The flush makes each line
    // appear at once even when the output goes to a pipe.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The whole value must be a number: "2" and "+2" give 2, while "2x", " 2", a lone "+" or a number
// too large for the type give 0, the same as an unset variable.
long long level() {
    auto text = variable("MARLET_SCREEN_CONTEXT_PROBE");
    if (!text || text->empty()) {
        return 0;
    }
    std::string_view digits = *text;
    // from_chars accepts a minus but no plus, so the plus is taken off first.
    if (digits.front() == '+') {
        digits.remove_prefix(1);
    }
    long long value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

bool startsAtLaunch(bool developerBuild) {
    // Tested before the build kind, so that a launch without the variable logs no refusal.
    if (level() < 1) {
        return false;
    }
    if (!developerBuild) {
        Log::write("Screen context probe refused: it runs only in developer builds");
        return false;
    }
    return true;
}

bool ocrProbeEnabled() {
    return variable("MARLET_OCR_PROBE") == "1";
}

void run(const Print& print) {
    // A title takes precedence over the table: the other applications are then not touched.
    if (auto title = variable("MARLET_SCREEN_CONTEXT_PROBE_WINDOW_TITLE")) {
        return scopedProbe(*title, print);
    }
    yieldTable(print);
}

void probeOCR(int pid, const Print& print) {
    if (!ScreenRecordingAccess::preflight()) {
        return print("    ↳ OCR: no Screen Recording permission");
    }
    const double start = platform::Clock::active().uptime();
    // Shared with the callback because an answer may come after the wait below has ended and this
    // function has returned; it then still writes to a living object.
    struct Attempt {
        bool done = false;
        std::string line = "OCR: no answer";
        std::optional<std::string> text;
    };
    auto attempt = std::make_shared<Attempt>();
    WindowOCR::recognizeFrontWindow(pid, std::nullopt, [attempt, start](const WindowOCR::Result& read) {
        if (!read) {
            attempt->line = "OCR: " + read.error().description();
        } else {
            attempt->text = *read;
            const std::size_t n = platform::Text::graphemeCount(*read);
            attempt->line = "OCR: " + std::to_string(n) + " chars, " + std::to_string(msSince(start)) +
                            " ms — " + (n < enoughOCRText ? "too little" : "enough");
        }
        attempt->done = true;
    });
    // The callback may already have run inside the call above, and then there is nothing to wait
    // for. Otherwise the main run loop is run until the answer comes or 20 s have passed since
    // `start`, not since this line.
    if (!attempt->done) {
        platform::RunLoop::main().runMode(platform::RunLoopMode::defaultMode, start + ocrWait,
                                          [attempt] { return attempt->done; });
    }
    // If the time ran out, this prints the initial "no answer".
    print("    ↳ " + attempt->line);
    if (level() >= 2 && attempt->text && !attempt->text->empty()) {
        print("       " + preview(*attempt->text));
    }
}

} // namespace marlet::ScreenContextProbe
