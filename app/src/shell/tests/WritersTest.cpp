// Every writer of the app and the platform that opens its file through OwnFile, over each thing that
// may stand at its path. scripts/check-writes holds the table's sources to the files that open through
// OwnFile: a new writer is a new row.
#include "audio/Recorder.hpp"
#include "common/Log.hpp"
#include "diagnostics/CrashDiagnosticFiles.hpp"
#include "diagnostics/DeathInstrumentation.hpp"
#include "diagnostics/Health.hpp"
#include "meetings/capture/MeetingWAV.hpp"
#include "models/Downloader.hpp"
#include "platform/audio/AudioFile.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/StandInWebPage.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Handover.hpp"
#include "platform/foundation/Process.hpp"
#include "platform/gpu/GpuSwitches.hpp"
#include "platform/ui/Bitmap.hpp"
#include "screenreply/ScreenContextProbe.hpp"
#include "shell/AppRelaunch.hpp"
#include "shell/SingleInstanceLock.hpp"
#include "shell/tests/ShellTest.hpp"
#include "tests/support/ChildThatMayWait.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/OddThings.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using testing::OddThings;
using Arguments = std::vector<std::string>;

// A file that cannot be read counts as empty text, so it fails the check like a file without the
// words instead of stopping the child.
bool holds(const fs::path& file, std::string_view text) {
    return testing::readBack(file).value_or("").find(text) != std::string::npos;
}
// The app log names the refusal of `path`, with `prefix` before it.
bool logTells(std::string_view prefix, const fs::path& path) {
    // The text ends at the colon after the path, so the reason that follows is left open. With the
    // health log's prefix the app log must hold the prefix, then open, the path and a colon.
    return holds(Log::filePath(), std::string(prefix) + "open " + path.string() + ": ");
}
// What the child's own standard error took while `write` ran.
template <class Write> std::string standardErrorOf(Write write) {
    ::testing::internal::CaptureStderr();
    // GoogleTest keeps one capture of standard error at a time, so calls of this helper must not
    // be nested. If the writer ends the process, the captured text is never handed back.
    write();
    return ::testing::internal::GetCapturedStderr();
}
// The start of the line told on standard error when the app log cannot be opened. There is no log
// to tell it in then, so the rows for the app log look at standard error.
constexpr std::string_view logOff = "⚠ log off: open ";

// One writer: where it writes, and what it does there in a child of the test. The child gets the path
// and whether something stands there (an odd thing, not nothing), and ends with 0 when the writer did
// what it must: refuse the thing and tell so (or take another name, or replace it, for the writers that
// make their file new), and write its file where nothing stood.
struct Writer {
    // Also the name the child's body is registered and started under, so it must be unique in the
    // table.
    std::string name;
    std::string source;
    // Worked out in the test's process and sent to the child as text. Rows whose writer picks its
    // own place ignore the home and ask the code for that place.
    std::function<fs::path(const fs::path& home)> path;
    // Runs in a child, so a row may change the environment, install handlers or end the process
    // without disturbing the rows after it.
    std::function<bool(const fs::path& path, bool odd)> write;
    // It writes a new file and renames it over what stands there, a folder excepted.
    bool replaces = false;
};

// The table is built at the first call and never moves or changes afterwards. The child bodies
// registered below keep references to its rows, so it has to outlive them; a table returned by
// value would leave them dangling.
const std::vector<Writer>& writers() {
    static const std::vector<Writer> table = {
        {"the app log's lines", "app/src/common/LogFile.cpp",
         [](const fs::path&) { return fs::path(Log::filePath()); },
         [](const fs::path& path, bool odd) {
             bool written = false;
             const auto told = standardErrorOf([&] { written = Log::write("a line").has_value(); });
             // A refused write must both report failure and name the path on standard error. Where
             // nothing stood, the line must end the way it was given, behind whatever the log puts
             // in front.
             return odd ? !written && told.starts_with(std::string(logOff) + path.string())
                        : written && holds(path, " a line\n");
         }},
        {"the app log at launch", "app/src/common/Log.cpp",
         [](const fs::path&) { return fs::path(Log::filePath()); },
         [](const fs::path& path, bool odd) {
             bool usable = false;
             const auto told = standardErrorOf([&] { usable = Log::checkUsable().has_value(); });
             // The check succeeds in both cases: a log that cannot be opened is told on standard
             // error and does not count as a failure. Where nothing stood, the log is made with
             // mode 0600.
             return usable && (odd ? told.starts_with(logOff) : testing::modeOf(path) == 0600);
         }},
        {"a side log made ready", "app/src/common/Log.cpp",
         [](const fs::path&) { return fs::path(Log::pathInLogDirectory("corrector.log")); },
         [](const fs::path& path, bool odd) {
             Log::prepareChildLog(path);
             // This refusal goes to the app log, which has its own path and stays usable while the
             // odd thing stands at the side log's.
             return odd ? logTells("⚠ side log off: ", path) : testing::modeOf(path) == 0600;
         }},
        {"a side process's output", "platform/foundation/Process.cpp",
         [](const fs::path&) { return fs::path(Log::pathInLogDirectory("whisper-server.log")); },
         [](const fs::path& path, bool odd) {
             platform::Process::Options options;
             options.executable = "/bin/sh";
             options.arguments = {"-c", "echo started"};
             options.standardOutput = platform::Process::Stdio::appendTo(
                 path.string(), platform::Process::Stdio::Kind::nullDevice);
             auto launched = platform::Process::launch(options);
             // The launch must succeed even when the output file is refused: the process still
             // runs, and the refusal is reported in the unopened list, which has exactly one
             // entry.
             if (!launched) {
                 return false;
             }
             // The shell writes the file, so its end is awaited before the file is read; otherwise
             // the text might not be there yet.
             launched->process->waitUntilExit();
             return odd ? launched->unopened.size() == 1 &&
                              launched->unopened[0].refusal != platform::FileError::Refusal::none
                        : holds(path, "started\n");
         }},
        {"a new copy's line when the copy it replaces stays", "platform/foundation/Handover.cpp",
         [](const fs::path&) { return AppRelaunch::failureFile(); },
         [](const fs::path& path, bool odd) {
             // The test's process, which stays, is the copy replaced: a wait of none runs out. The line
             // comes before any log, so what refuses it goes untold; the launch goes on either way.
             Arguments launch{"Marlet", std::string(platform::Handover::argument),
                              std::to_string(::getppid()), "0", path.string()};
             // Taking the arrival must also strip its four arguments, the marker, the process
             // number, the wait and the path, so that the rest of the launch sees the program's
             // name alone.
             auto arrival = platform::Handover::Arrival::take(launch);
             if (!arrival || launch != Arguments{"Marlet"}) {
                 return false;
             }
             arrival->comeUp();
             return odd || holds(path, ") still ran after 0 s\n");
         }},
        {"the health log", "app/src/diagnostics/HealthLog.cpp",
         [](const fs::path&) { return fs::path(Health::logPath()); },
         [](const fs::path& path, bool odd) {
             Health::writeLog("a pulse");
             return odd ? logTells("⚠ health log off: ", path) : holds(path, " a pulse\n");
         }},
        {"the last line at an exit", "app/src/diagnostics/DeathInstrumentation.cpp",
         [](const fs::path&) { return fs::path(Log::filePath()); },
         [](const fs::path& path, bool odd) -> bool {
             const auto told = standardErrorOf([] { DeathInstrumentation::install(); });
             // The verdict is reached before the exit, because the exit status carries it. What
             // the exit handler then writes is not compared; the row proves that it does not hang.
             const bool right =
                 odd ? told.starts_with(logOff) : holds(path, "death instrumentation installed\n");
             std::exit(right ? 0 : 1); // its own handler writes the last line, never waiting
         }},
        {"a meeting's audio", "app/src/meetings/capture/MeetingWAV.cpp",
         [](const fs::path& home) { return home / "Meetings/2026-03-05 14-07/mic.wav"; },
         [](const fs::path& path, bool odd) {
             auto made = MeetingWAV::create(path, 16000, 1);
             // A new file holds the header and no sound yet, so its size is exactly headerBytes.
             return odd ? !made && made.error().description.ends_with(", not a regular file of this user)")
                        : made && fs::file_size(path) == MeetingWAV::headerBytes;
         }},
        {"a new recording", "platform/audio/AudioFile.cpp",
         [](const fs::path& home) { return home / "recording.wav"; },
         [](const fs::path& path, bool odd) {
             auto file = platform::AudioFile::forWriting(path, Recorder::captureSettings());
             // EEXIST for whatever stands there: a new recording never takes over an existing
             // file, not even a regular one.
             return odd ? !file && file.error().code == EEXIST : file.has_value();
         }},
        {"a recording into its reserved file", "platform/audio/AudioFile.cpp",
         [](const fs::path& home) { return home / "reserved.wav"; },
         [](const fs::path& path, bool odd) {
             // Nothing reserved is no file either: the recording fails as for a missing one.
             auto file = platform::AudioFile::forWriting(path, Recorder::captureSettings(),
                                                         platform::AudioFile::Creation::reserved);
             // Code 0 stands for an opened file, which is wrong in both cases. An odd thing must
             // give an error other than ENOENT, so that a refusal can be told from a file that is
             // not there.
             const int code = file ? 0 : static_cast<int>(file.error().code);
             return odd ? code != 0 && code != ENOENT : code == ENOENT;
         }},
        {"a capture file", "app/src/audio/RecorderCaptureFile.cpp",
         [](const fs::path& home) {
             // Foretells the name the child's recorder will choose, from the start time of a new
             // manual clock in milliseconds and the counter's first value. A start at 1000.5 s
             // would give marlet_rec_1000500_1.wav.
             const auto ms = static_cast<std::uint64_t>(platform::ManualClock().now().unix() * 1000.0);
             return home / "tmp" / ("marlet_rec_" + std::to_string(ms) + "_1.wav");
         },
         [](const fs::path& path, bool odd) {
             // Counts up before returning, so the first name tried ends in _1, as the path above
             // expects, and the next in _2.
             std::uint64_t number = 0;
             auto url = Recorder::makeCaptureFile([&] { return ++number; });
             // What stands at the first name is passed by for the next.
             return url && (odd ? *url != path && fs::is_regular_file(*url) : *url == path);
         }},
        {"a download", "app/src/models/Downloader.cpp",
         [](const fs::path& home) { return home / "model.bin"; },
         [](const fs::path& path, bool odd) {
             testing::LoopbackServer server;
             const std::string model(2000, 'm');
             server.reply("GET", "/model.bin",
                          testing::LoopbackServer::Reply(200, model, "application/octet-stream"));
             // Empty until the callback comes. An empty value equals neither true nor false, so a
             // download that never finishes fails the comparison below whatever stood at the path.
             std::optional<bool> done;
             auto downloader = std::make_shared<Downloader>();
             downloader->onDone = [&](bool ok, std::optional<DownloadFailure>) { done = ok; };
             downloader->start(server.url("/model.bin"), path, platform::Crypto::sha256Hex(model), 1000,
                               false, std::nullopt);
             // The main loop has to be run here for the callback to arrive; the 60 seconds only
             // bound a download that hangs.
             testing::runMainUntil([&] { return done.has_value(); }, 60);
             // A folder cannot be renamed over, so there the download must report failure and the
             // content is not compared. Over anything else it must succeed and leave the model's
             // bytes.
             const bool folder = odd && fs::is_directory(path);
             return done == !folder && (folder || testing::readBack(path).value_or("") == model);
         },
         true},
        {"a crash record", "app/src/diagnostics/CrashDiagnosticFiles.cpp",
         [](const fs::path& home) { return home / "CrashDiagnostics/current.json"; },
         [](const fs::path& path, bool odd) {
             const bool written = CrashDiagnosticFiles::writeAtomically("{}", path).has_value();
             // Written must be true in every case but the folder: over a FIFO the new file
             // replaces it and the call succeeds, over a folder it fails.
             return written == !(odd && fs::is_directory(path));
         },
         true},
        {"the screen probe's output", "app/src/screenreply/ScreenContextProbe.cpp",
         [](const fs::path& home) { return home / "probe.txt"; },
         [](const fs::path& path, bool odd) {
             platform::gpu::GpuSwitches::current().noDevice = true;
             auto& desktop = platform::Desktop::current();
             desktop.permissions().setAccessibilityTrusted(true);
             auto& environment = platform::Environment::current();
             environment.set("MARLET_SCREEN_CONTEXT_PROBE", "1");
             // The title must match the window added below, as the probe is told by this variable
             // which window to read.
             environment.set("MARLET_SCREEN_CONTEXT_PROBE_WINDOW_TITLE", "Page");
             environment.set("MARLET_SCREEN_CONTEXT_PROBE_OUTPUT", path.string());
             platform::StandInApp::Profile profile;
             profile.bundleIdentifier = "com.apple.Safari";
             profile.localizedName = "Safari";
             auto safari = desktop.workspace().launch(profile);
             safari->addWindow("Page", platform::Rect{{0, 0}, {900, 600}});
             platform::StandInWebPage page(safari);
             page.addStaticText("the page's text");
             std::vector<std::string> printed;
             ScreenContextProbe::run([&](std::string_view line) { printed.emplace_back(line); });
             // The refusal has to be the last thing printed, so the probe stops there. The list is
             // tested for being empty first, because back() on an empty vector is undefined.
             return odd ? !printed.empty() &&
                              printed.back() ==
                                  "Scoped probe refused: output path already exists, not written: " +
                                      path.string()
                        : holds(path, "the page's text");
         }},
        {"the instance lock", "app/src/shell/SingleInstanceLock.cpp",
         [](const fs::path&) { return SingleInstanceLock::defaultURL(); },
         [](const fs::path& path, bool odd) {
             // The process number is a made-up one passed in, not the child's own, so the text
             // expected in the file can be written out.
             auto acquired = SingleInstanceLock::acquire(path, 4211, "com.marlet");
             if (odd) {
                 auto* unavailable = std::get_if<SingleInstanceLock::Unavailable>(&acquired);
                 // The lock must say what stands in its way and not merely that it failed; an
                 // unknown standing counts as wrong.
                 return unavailable && unavailable->standing != platform::FileError::Standing::unknown;
             }
             return std::holds_alternative<std::unique_ptr<SingleInstanceLock>>(acquired) &&
                    holds(path, "pid=4211\nbundle=com.marlet\n");
         }},
        {"an appended record", "platform/foundation/Files.cpp",
         [](const fs::path& home) { return home / "Meetings/speaker-track.jsonl"; },
         [](const fs::path& path, bool odd) {
             auto appended = platform::Files::append(path, "{}\n");
             // An append needs an existing file to be fine, so it reports a refusal of the thing,
             // where the next row, which creates its file, reports EEXIST.
             return odd ? !appended && appended.error().refusal != platform::FileError::Refusal::none
                        : appended && holds(path, "{}\n");
         }},
        {"a new private file", "platform/foundation/Files.cpp",
         [](const fs::path& home) { return home / "port"; },
         [](const fs::path& path, bool odd) {
             auto created = platform::Files::createPrivate(path, "8911");
             return odd ? !created && created.error().code == EEXIST : created && holds(path, "8911");
         }},
        {"a state file", "platform/foundation/Files.cpp",
         [](const fs::path& home) { return home / "state.json"; },
         [](const fs::path& path, bool odd) {
             const bool written = platform::Files::writeAtomically(path, "{}").has_value();
             return written == !(odd && fs::is_directory(path));
         },
         true},
        {"a picture", "platform/ui/Bitmap.cpp", [](const fs::path& home) { return home / "scene.png"; },
         [](const fs::path& path, bool odd) { return platform::ui::Bitmap(2, 2).writePng(path) == !odd; }},
    };
    return table;
}

// Runs while the program starts, before main, so the bodies are known by name before a test or a
// child asks for one. The value itself is never read.
[[maybe_unused]] const bool bodiesRegistered = [] {
    for (const Writer& writer : writers()) {
        // The second argument is odd or nothing, as the test sends it; at() throws if either
        // argument is absent. The body turns true into exit status 0 and false into 1.
        testing::registerChildBody(writer.name, [&writer](const Arguments& arguments) {
            return writer.write(arguments.at(0), arguments.at(1) == "odd") ? 0 : 1;
        });
    }
    return true;
}();

class WritersTest : public testing::ShellTest {
protected:
    // Built from the home folder, which the base class has to set up first.
    OddThings things{home()};
};

// Each writer over each thing: it never waits (its child ends by itself), the person's file keeps its
// bytes and mode, nothing reaches a FIFO's reader, and what stood there stays (or is replaced whole).
TEST_F(WritersTest, NoWriterWaitsForFollowsOrChangesWhatIsNotItsOwnFile) {
    for (const Writer& writer : writers()) {
        for (const OddThings::Kind kind : OddThings::all) {
            SCOPED_TRACE(writer.name + " over " + std::string(OddThings::name(kind)));
            const fs::path path = writer.path(home());
            // Clears the logs of the pass before, so that a refusal or a line found in them was
            // written by this child. It comes before the thing is put in place, since several rows
            // have their path in this folder.
            fs::remove_all(Log::directory());
            things.put(kind, path);
            const bool odd = kind != OddThings::Kind::nothing;
            // A writer takes well under a second, a download on the loopback too: the bound is for one
            // that waits for what stands at its path.
            const auto end = testing::endOfChild(writer.name, {path.string(), odd ? "odd" : "nothing"}, 60);
            // Stops the whole test at a child that hangs, as the checks below need its exit
            // status. The other checks let the remaining pairs run.
            ASSERT_TRUE(end) << "the writer waits for what stands at its path";
            EXPECT_TRUE(testing::exitedWith(end, 0));
            EXPECT_TRUE(things.personsFileIsUntouched());
            EXPECT_EQ(things.readerGot(), "");
            // Not every row leaves a file where nothing stood: the reserved recording fails there,
            // so the mode is checked only if a file exists.
            if (!odd && fs::exists(path)) {
                EXPECT_EQ(testing::modeOf(path), 0600u) << "a file a writer makes is private";
            }
            const bool replaced = writer.replaces && kind != OddThings::Kind::folder;
            if (odd && !replaced) {
                // symlink_status looks at the link and not at its target, so a link that was kept
                // must still be a link. A state file over a FIFO takes the other branch and must
                // have become a regular file, while over a folder it stays in this one.
                EXPECT_EQ(fs::symlink_status(path).type(), OddThings::type(kind));
            } else if (odd) {
                EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::regular);
            }
        }
    }
}

} // namespace
} // namespace marlet
