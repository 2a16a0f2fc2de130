#include "tests/support/Scenario.hpp"

#include "platform/audio/Audio.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/desktop/TextField.hpp"
#include "tests/support/UnscriptedModals.hpp"

#include <algorithm>
#include <charconv>
#include <expected>
#include <fstream>
#include <sstream>

namespace marlet::testing {
namespace {

namespace EventFlags = platform::EventFlags;
namespace KeyCode = platform::KeyCode;

// Searched before the keyboard layout is asked, and matched exactly, in lower case. Both delete
// and backspace mean the same key; forwarddelete is a different one.
const std::pair<std::string_view, std::uint16_t> namedKeys[] = {
    {"return", KeyCode::returnKey},
    {"enter", KeyCode::keypadEnter},
    {"tab", KeyCode::tab},
    {"space", KeyCode::space},
    {"delete", KeyCode::deleteKey},
    {"backspace", KeyCode::deleteKey},
    {"forwarddelete", KeyCode::forwardDelete},
    {"escape", KeyCode::escape},
    {"left", KeyCode::leftArrow},
    {"right", KeyCode::rightArrow},
    {"up", KeyCode::upArrow},
    {"down", KeyCode::downArrow},
    {"home", KeyCode::home},
    {"end", KeyCode::end},
    {"pageup", KeyCode::pageUp},
    {"pagedown", KeyCode::pageDown},
    {"cmd", KeyCode::command},
    {"rightcmd", KeyCode::rightCommand},
    {"shift", KeyCode::shift},
    {"rightshift", KeyCode::rightShift},
    {"option", KeyCode::option},
    {"rightoption", KeyCode::rightOption},
    {"ctrl", KeyCode::control},
    {"rightctrl", KeyCode::rightControl},
    {"fn", KeyCode::function},
    {"capslock", KeyCode::capsLock},
};

// Only these five names may stand before a plus in a chord. A right-hand name such as rightcmd is
// a key in namedKeys but no modifier here.
const std::pair<std::string_view, std::uint64_t> chordModifiers[] = {
    {"cmd", EventFlags::command}, {"ctrl", EventFlags::control},   {"option", EventFlags::option},
    {"shift", EventFlags::shift}, {"fn", EventFlags::secondaryFn},
};

// Narrows the view without copying, so the result is valid only as long as the text it was cut
// from. A trailing carriage return goes too, which lets a script with CRLF line ends be read like
// any other.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// A double-quoted argument with \" \\ and \n escapes, or the argument as written.
std::string unquote(std::string_view argument) {
    // A single quote mark is too short to be a pair, so it is kept as written.
    if (argument.size() < 2 || argument.front() != '"' || argument.back() != '"') {
        return std::string(argument);
    }
    std::string out;
    for (std::size_t i = 1; i + 1 < argument.size(); ++i) {
        // The bound keeps the closing quote out of an escape: in "a\" the backslash is the last
        // inner character and stays literal. An escaped character other than n stands for itself.
        if (argument[i] == '\\' && i + 2 < argument.size()) {
            char next = argument[++i];
            out += next == 'n' ? '\n' : next;
        } else {
            out += argument[i];
        }
    }
    return out;
}

// The words of an argument; a double-quoted word may hold spaces.
std::vector<std::string> words(std::string_view argument) {
    std::vector<std::string> out;
    while (!(argument = trim(argument)).empty()) {
        std::size_t end = argument.front() == '"' ? argument.find('"', 1) : argument.find(' ');
        // The end lies one past a closing quote, so that the quote goes with its word: for "a b"
        // 8000 the closing quote is at 4 and the word takes 5 characters. An unclosed quote takes
        // all that is left.
        end = end == std::string_view::npos ? argument.size() : end + (argument.front() == '"' ? 1 : 0);
        out.push_back(unquote(argument.substr(0, end)));
        argument.remove_prefix(end);
    }
    return out;
}

// Asked afresh at each use, so a default input that changes during a script is followed. Without a
// default the built-in microphone is used.
std::string defaultMicrophone() {
    auto& objects = platform::Audio::current().objects();
    return objects.defaultInputUID().value_or(platform::AudioDeviceDescription::builtInMicrophoneUID);
}

// "tone TEXT [RATE] [mono|stereo]" or "wav FILE".
std::expected<platform::MicrophoneSource, std::string> sourceOf(const std::vector<std::string>& w) {
    if (w.size() == 3 && w[1] == "wav") {
        auto source = platform::MicrophoneSource::wav(w[2]);
        return source ? std::expected<platform::MicrophoneSource, std::string>(std::move(*source))
                      : std::unexpected(source.error().description());
    }
    if (w.size() < 3 || w.size() > 5 || w[1] != "tone") {
        return std::unexpected("expected mic play tone \"TEXT\" [RATE] [mono|stereo] or mic play wav FILE");
    }
    double rate = 16000;
    std::uint32_t channels = 1;
    // The optional words may come in either order: "8000 stereo" and "stereo 8000" both give 8000
    // Hz on two channels. Where two of a kind are given, the later one holds.
    for (std::size_t i = 3; i < w.size(); ++i) {
        if (w[i] == "mono" || w[i] == "stereo") {
            channels = w[i] == "mono" ? 1 : 2;
        } else if (auto [end, error] = std::from_chars(w[i].data(), w[i].data() + w[i].size(), rate);
                   error != std::errc() || end != w[i].data() + w[i].size()) {
            return std::unexpected("not a sample rate: " + w[i]);
        }
    }
    auto source = platform::MicrophoneSource::toneSpeech(w[2], rate, channels);
    return source ? std::expected<platform::MicrophoneSource, std::string>(std::move(*source))
                  : std::unexpected(source.error().description());
}

// Maps three short names to full identifiers and passes other text through, so a script can also
// name a source by its identifier.
std::string sourceID(std::string_view source) {
    if (source == "us") {
        return std::string(platform::InputSources::usID);
    }
    if (source == "abc") {
        return std::string(platform::InputSources::abcID);
    }
    if (source == "russian") {
        return std::string(platform::InputSources::russianID);
    }
    return std::string(source);
}

} // namespace

Scenario::Scenario(platform::Desktop& desktop, platform::ManualClock& clock)
    : desktop_(desktop), clock_(clock) {
    failUnscriptedModals(desktop);
}

std::optional<std::uint16_t> Scenario::keyCode(std::string_view name) {
    for (auto [key, code] : namedKeys) {
        if (key == name) {
            return code;
        }
    }
    // The US Mac layout is asked whatever source is selected, so a name keeps meaning the same
    // physical key after a switch to another language. A character that needs Shift or Option
    // gives none, because a bare key code could not carry the modifier; a script writes shift+a
    // instead.
    auto stroke = platform::KeyLayout(platform::layouts::usMac()).strokeFor(name);
    return stroke && !stroke->shift && !stroke->option ? std::optional(stroke->keyCode) : std::nullopt;
}

std::shared_ptr<platform::StandInApp> Scenario::launch(std::string_view name) {
    auto app = platform::StandInApps::launch(desktop_.workspace(), name);
    if (app) {
        // Launching the same name again replaces the stored process id, so later steps mean the
        // newer application.
        launched_[std::string(name)] = app->pid();
    }
    settle();
    return app;
}

bool Scenario::activate(std::string_view name) {
    auto it = launched_.find(name);
    // Only a name launched through this scenario is known; for another one the workspace is not
    // asked at all.
    bool done = it != launched_.end() && desktop_.workspace().activate(it->second);
    settle();
    return done;
}

bool Scenario::selectSource(std::string_view source) {
    bool done = desktop_.inputSources().select(sourceID(source)) == platform::InputSources::noError;
    settle();
    return done;
}

void Scenario::typeKeys(std::string_view labels) {
    desktop_.inputEvents().typeKeys(labels);
    settle();
}

bool Scenario::typeText(std::string_view text) {
    bool done = desktop_.inputEvents().typeText(text);
    settle();
    return done;
}

bool Scenario::press(std::string_view chord) {
    std::uint64_t modifiers = 0;
    std::string_view key = chord;
    // Peels modifiers off the front: "cmd+shift+a" adds command, then shift, and leaves "a". A
    // plus at the very end is no separator, so "cmd++" leaves "+" as the key for keyCode to look
    // up.
    for (auto plus = key.find('+'); plus != std::string_view::npos && plus + 1 < key.size();
         plus = key.find('+')) {
        std::string_view modifier = key.substr(0, plus);
        auto it = std::find_if(std::begin(chordModifiers), std::end(chordModifiers),
                               [&](const auto& m) { return m.first == modifier; });
        if (it == std::end(chordModifiers)) {
            return false;
        }
        modifiers |= it->second;
        key.remove_prefix(plus + 1);
    }
    // The whole chord is checked before a key is sent, so one that is refused leaves the desktop
    // as it was.
    auto code = keyCode(key);
    if (!code) {
        return false;
    }
    desktop_.inputEvents().tapKey(*code, modifiers);
    settle();
    return true;
}

// Sends one half of a keystroke, so a key put down stays down across later steps until a step with
// the same name lets it up.
bool Scenario::hold(std::string_view key, bool down) {
    auto code = keyCode(key);
    if (code) {
        down ? desktop_.inputEvents().pressKey(*code) : desktop_.inputEvents().releaseKey(*code);
        settle();
    }
    return code.has_value();
}

bool Scenario::click(std::int64_t offset) {
    auto front = desktop_.workspace().frontmostApplication();
    // A null application is passed on when nothing is in front; the overload below answers that
    // with false.
    return click(front ? desktop_.workspace().app(front->pid) : nullptr, offset);
}

// Turns a text offset into a point on the screen by asking the focused field, through its
// accessibility attribute, for the bounds of an empty range there. A caret at x 40, y 100 with
// height 20 is clicked at (40, 110). Without a field or bounds no click is sent and the result is
// false.
bool Scenario::click(const std::shared_ptr<platform::StandInApp>& app, std::int64_t offset) {
    auto field = app ? app->focusedField() : nullptr;
    std::optional<platform::Rect> caret;
    if (field) {
        app->modify([&] {
            auto bounds =
                field->readParameterized("AXBoundsForRange", platform::AXValue(platform::AXRange{offset, 0}));
            if (const platform::Rect* rect = bounds ? bounds->get<platform::Rect>() : nullptr) {
                caret = *rect;
            }
        });
    }
    if (!caret) {
        return false;
    }
    // The caret's left edge, half a line down: the click lands on that offset.
    desktop_.inputEvents().click({caret->origin.x, caret->origin.y + caret->size.height / 2});
    settle();
    return true;
}

void Scenario::copy(std::string_view text) {
    desktop_.pasteboard().writeStringFrom(0, std::string(text));
    settle();
}

void Scenario::advance(double seconds) {
    clock_.advance(seconds);
}

void Scenario::play(platform::MicrophoneSource source) {
    platform::Audio::current().play(defaultMicrophone(), std::move(source));
    settle();
}

// The argument comes in with its quotes still on, so that words can keep the text of a tone
// together as one word. The result follows the rule of step: nothing on success, else a message.
std::optional<std::string> Scenario::microphone(std::string_view argument) {
    const auto w = words(argument);
    if (w.size() == 1 && w[0] == "silence") {
        play(platform::MicrophoneSource::silence());
        return std::nullopt;
    }
    if (w.size() == 1 && w[0] == "die") {
        platform::Audio::current().stopDelivering(defaultMicrophone());
        settle();
        return std::nullopt;
    }
    if (w.size() == 3 && w[0] == "hears" && w[1] == "output") {
        double gainDB = 0;
        // The whole word must be a number, which may be negative: "-20" is taken, "-20dB" is
        // refused before the audio is changed.
        if (auto [end, error] = std::from_chars(w[2].data(), w[2].data() + w[2].size(), gainDB);
            error != std::errc() || end != w[2].data() + w[2].size()) {
            return "not a gain in dB: " + w[2];
        }
        platform::Audio::current().setHearsOutput(defaultMicrophone(), gainDB);
        return std::nullopt;
    }
    if (w.empty() || w[0] != "play") {
        return "unknown microphone step " + std::string(argument);
    }
    auto source = sourceOf(w);
    if (!source) {
        return source.error();
    }
    play(std::move(*source));
    return std::nullopt;
}

std::optional<std::string> Scenario::output(std::string_view argument) {
    const auto w = words(argument);
    if (w.size() == 1 && w[0] == "stop") {
        platform::Audio::current().stopOutput();
        settle();
        return std::nullopt;
    }
    tone::ToneSpeech::Options options;
    // Five words are play tone TEXT voice N; three leave the options at their defaults. The count
    // is checked before the first words are, so a misspelt verb with a wrong count gets the usage
    // message.
    if (w.size() == 5 && w[3] == "voice") {
        if (auto [end, error] = std::from_chars(w[4].data(), w[4].data() + w[4].size(), options.voice);
            error != std::errc() || end != w[4].data() + w[4].size()) {
            return "not a voice: " + w[4];
        }
    } else if (w.size() != 3) {
        return "expected output play tone \"TEXT\" [voice N] or output stop";
    }
    if (w[0] != "play" || w[1] != "tone") {
        return "unknown output step " + std::string(argument);
    }
    // Played sound has a fixed 48000 Hz and two channels, unlike a microphone tone, whose rate and
    // channels the script may choose.
    auto source = platform::MicrophoneSource::toneSpeech(w[2], 48000, 2, options);
    if (!source) {
        return source.error().description();
    }
    platform::Audio::current().playOutput(outputPid_, std::move(*source));
    settle();
    return std::nullopt;
}

std::string Scenario::fieldText() const {
    auto front = desktop_.workspace().frontmostApplication();
    auto app = front ? desktop_.workspace().app(front->pid) : nullptr;
    return app ? app->fieldValue() : "";
}

std::optional<std::string> Scenario::frontmost() const {
    auto front = desktop_.workspace().frontmostApplication();
    // The name a script launched the application by comes before its localized name, so that an
    // expectation can use the same word as the launch step. An application launched in another way
    // falls back to its localized name.
    for (const auto& [name, pid] : launched_) {
        if (front && front->pid == pid) {
            return name;
        }
    }
    return front ? front->localizedName : std::nullopt;
}

// Reads the whole file again at each call, so lines written since the last check are seen. With no
// log file set, or one that cannot be opened, the result is empty.
std::vector<std::string> Scenario::logLines() const {
    std::vector<std::string> lines;
    if (!logFile_) {
        return lines;
    }
    std::ifstream file(*logFile_);
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::optional<std::string> Scenario::step(std::string_view command, std::string_view argument) {
    // Serves the commands that take a single text. The mic, output and expect commands go back to
    // the raw argument, where the quotes still show which words belong together.
    std::string text = unquote(argument);
    if (command == "launch") {
        return launch(text) ? std::nullopt : std::optional("no stand-in application " + text);
    }
    if (command == "activate") {
        return activate(text) ? std::nullopt : std::optional(text + " was not launched");
    }
    if (command == "source") {
        return selectSource(text) ? std::nullopt : std::optional("cannot select " + text);
    }
    if (command == "type") {
        typeKeys(text);
        return std::nullopt;
    }
    if (command == "text") {
        return typeText(text) ? std::nullopt : std::optional("the selected source cannot type " + text);
    }
    if (command == "press" || command == "down" || command == "up") {
        bool done = command == "press" ? press(text) : hold(text, command == "down");
        return done ? std::nullopt : std::optional("unknown key " + text);
    }
    if (command == "click") {
        std::int64_t offset = -1;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), offset);
        // Text left over after the number is refused, so "12a" does not click at 12; empty text is
        // refused as well.
        if (error != std::errc() || end != text.data() + text.size()) {
            return "not a UTF-16 offset: " + text;
        }
        return click(offset) ? std::nullopt : std::optional("no focused field holds offset " + text);
    }
    if (command == "copy") {
        copy(text);
        return std::nullopt;
    }
    if (command == "advance") {
        double seconds = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // Zero is allowed, but a negative number is refused before it reaches the clock.
        if (error != std::errc() || end != text.data() + text.size() || seconds < 0) {
            return "not a number of seconds: " + text;
        }
        advance(seconds);
        return std::nullopt;
    }
    if (command == "mic") {
        return microphone(argument);
    }
    if (command == "output") {
        return output(argument);
    }
    if (command == "expect") {
        std::string_view rest = trim(argument);
        std::string_view what = rest.substr(0, rest.find(' '));
        // What follows the first word, unquoted, is the expected value: field "a b" compares the
        // field with a b. With nothing after the first word the expected value is empty, so a bare
        // expect field asks for an empty field.
        std::string expected = unquote(trim(rest.substr(what.size())));
        if (what == "field") {
            std::string actual = fieldText();
            return actual == expected
                       ? std::nullopt
                       : std::optional("field is \"" + actual + "\", expected \"" + expected + "\"");
        }
        if (what == "frontmost") {
            // Nothing in front, or an application without a name, reads as the word none, which a
            // script can expect.
            auto actual = frontmost().value_or("none");
            return actual == expected ? std::nullopt
                                      : std::optional("frontmost is " + actual + ", expected " + expected);
        }
        if (what == "source") {
            std::string actual = desktop_.inputSources().currentKeyboardSource().id;
            // The expected name goes through the same short names as the source command, so
            // "russian" is compared as its full identifier.
            return actual == sourceID(expected)
                       ? std::nullopt
                       : std::optional("source is " + actual + ", expected " + expected);
        }
        if (what == "pasteboard") {
            std::optional<std::string> actual = desktop_.pasteboard().string();
            // A pasteboard without text differs from one holding empty text: the first fails even
            // when an empty string is expected.
            if (!actual) {
                return "the pasteboard holds no text, expected \"" + expected + "\"";
            }
            return *actual == expected
                       ? std::nullopt
                       : std::optional("pasteboard is \"" + *actual + "\", expected \"" + expected + "\"");
        }
        if (what == "log") {
            // Part of a line is enough, and the whole log is searched, so a line written before
            // the preceding step matches too.
            for (const auto& line : logLines()) {
                if (line.find(expected) != std::string::npos) {
                    return std::nullopt;
                }
            }
            return "no log line contains \"" + expected + "\"";
        }
        return "unknown expectation " + std::string(what);
    }
    return "unknown command " + std::string(command);
}

Scenario::Outcome Scenario::run(std::string_view script) {
    Outcome outcome;
    std::istringstream lines{std::string(script)};
    int number = 0;
    for (std::string raw; std::getline(lines, raw);) {
        // Counted before blank lines and comments are skipped, so that a failure names the line as
        // an editor shows it.
        ++number;
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::string_view command = line.substr(0, line.find(' '));
        std::string_view argument = command.size() < line.size() ? line.substr(command.size() + 1) : "";
        // Leading spaces count as typing for these two, and only the one separator after the
        // command is dropped: with two spaces before "a", a space and then "a" are typed. Spaces
        // at the end of the line are already gone, so a script has to quote them.
        if (command != "type" && command != "text") {
            argument = trim(argument);
        }
        // A failed step does not stop the script, so one run reports all that fail; a later
        // failure may merely follow from an earlier one.
        if (auto failure = step(command, argument)) {
            outcome.failures.push_back("line " + std::to_string(number) + ": " + *failure);
        }
    }
    return outcome;
}

Scenario::Outcome Scenario::runFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file) {
        // A file that cannot be opened is reported as a failure like that of a step, so a caller
        // has one result to check.
        return Outcome{{"cannot read " + path.string()}};
    }
    std::stringstream content;
    content << file.rdbuf();
    return run(content.str());
}

} // namespace marlet::testing
