#pragma once

#include "platform/audio/MicrophoneSource.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/StandInApp.hpp"
#include "platform/runtime/ManualClock.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::testing {

// Drives the stand-in desktop as a person would: launches applications, selects input sources, types
// keys, presses chords, copies text, lets time pass, and reads the focused field and a log file. Every
// input step runs the clock until what it caused is done. The same steps run from a script:
//
//   # a comment
//   launch texteditor           (texteditor, browser, webterminal, terminal, remotedesktop, refusingeditor)
//   activate texteditor
//   source us                   (us, abc, russian or a source identifier)
//   type ghbdtn                 keys by their U.S. labels, the rest of the line as written
//   text привет                 characters with the keys of the selected source
//   press cmd+shift+left        a chord: cmd, ctrl, option, shift, fn with a key name or label
//   down rightcmd / up rightcmd a key held and let go
//   click 3                     a click on the frontmost focused field, the caret at a UTF-16 offset
//   copy "some text"            another application writes the pasteboard
//   advance 0.5                 seconds of the clock
//   expect field "ghbdtn"       the frontmost application's focused field
//   expect frontmost texteditor
//   expect source russian       the selected input source (us, abc, russian or an identifier)
//   expect pasteboard "text"    the pasteboard's plain text
//   expect log "a line part"    a line of the log file (see setLogFile)
//   mic play tone "some words" [16000|44100|48000] [mono|stereo]
//                               the default microphone hears tone speech (16000 Hz mono unless given)
//   mic play wav FILE           it hears a WAV file
//   mic silence                 it hears nothing
//   mic die                     its running captures receive nothing more (a dead route)
//   mic hears output -12        it also hears the default output, 12 dB below its level
//   output play tone "some words" [voice N]
//                               the output process (see setOutputProcess) plays tone speech on the
//                               default output, in the voice of speaker N (none unless given)
//   output stop                 nothing plays on the default output any more
class Scenario {
public:
    struct Outcome {
        std::vector<std::string> failures; // "line <n>: ..."
        bool ok() const { return failures.empty(); }
    };

    Scenario(platform::Desktop& desktop, platform::ManualClock& clock);

    std::shared_ptr<platform::StandInApp> launch(std::string_view name);
    bool activate(std::string_view name);
    bool selectSource(std::string_view source);
    void typeKeys(std::string_view labels);
    bool typeText(std::string_view text);
    bool press(std::string_view chord);
    // Presses (down) or lets go of a key.
    bool hold(std::string_view key, bool down);
    // A click that puts the caret of the frontmost focused field at the UTF-16 offset.
    bool click(std::int64_t offset);
    // The same on the focused field of `app`, frontmost or not.
    bool click(const std::shared_ptr<platform::StandInApp>& app, std::int64_t offset);
    void copy(std::string_view text);
    void advance(double seconds);
    // The default input (the built-in microphone when there is none) hears `source` from now on.
    void play(platform::MicrophoneSource source);
    // The process whose sound "output play" plays, as another application's player or helper.
    void setOutputProcess(int pid) { outputPid_ = pid; }

    std::string fieldText() const;
    std::optional<std::string> frontmost() const;
    void setLogFile(std::filesystem::path path) { logFile_ = std::move(path); }
    std::vector<std::string> logLines() const;

    Outcome run(std::string_view script);
    Outcome runFile(const std::filesystem::path& path);

    // The key code a key name ("return", "left", "rightcmd", ...) or a U.S. label ("a", ",") names.
    static std::optional<std::uint16_t> keyCode(std::string_view name);

private:
    std::optional<std::string> step(std::string_view command, std::string_view argument);
    std::optional<std::string> microphone(std::string_view argument);
    std::optional<std::string> output(std::string_view argument);
    void settle() { clock_.runUntilIdle(); }

    platform::Desktop& desktop_;
    platform::ManualClock& clock_;
    std::map<std::string, int, std::less<>> launched_; // scenario name to pid
    std::optional<std::filesystem::path> logFile_;
    int outputPid_ = 0;
};

} // namespace marlet::testing
