#include "common/Log.hpp"

#include "platform/foundation/Defaults.hpp"
#include "shell/tests/ShellTest.hpp"
#include "tests/support/ChildThatMayWait.hpp"
#include "tests/support/FileSizeLimit.hpp"
#include "tests/support/ForkedWriters.hpp"
#include "tests/support/QueuedCopies.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <fcntl.h>
#include <fstream>
#include <gmock/gmock.h>
#include <optional>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::MatchesRegex;

// A copy of the app about to start its side process: the side log made ready, then its header.
[[maybe_unused]] const bool sideLogCopy = testing::registerChildBody(
    "a copy preparing its side log", [](const std::vector<std::string>& arguments) {
        Log::prepareChildLog(arguments.at(0));
        Log::writeChildLogHeader(arguments.at(0), arguments.at(1));
        return 0;
    });

[[maybe_unused]] const bool twoRefusedLines =
    testing::registerChildBody("two refused lines", [](const auto&) {
        const bool refused = !Log::write("first") && !Log::write("second");
        return refused && Log::checkUsable() ? 0 : 1;
    });

class LogTest : public testing::ShellTest {
protected:
    fs::path logFile() const { return home() / "Library/Logs/Marlet/marlet.log"; }
    // The log's distinct lines without their time; every whole line must match `line`.
    std::set<std::string> distinctLines(const std::string& line) const {
        std::istringstream lines(read(logFile()));
        std::set<std::string> seen;
        for (std::string text; std::getline(lines, text);) {
            EXPECT_THAT(text, MatchesRegex("[0-9:]{8} " + line));
            seen.insert(text.substr(9));
        }
        return seen;
    }
};

TEST_F(LogTest, LinesCarryTheTimeAndLandInThePrivateLogFolder) {
    Log::write("=== Marlet launched ===");
    Log::write("");
    EXPECT_EQ(Log::filePath(), logFile().string());
    EXPECT_THAT(read(logFile()), MatchesRegex("[0-9]{2}:[0-9]{2}:[0-9]{2} === Marlet launched ===\n"
                                              "[0-9]{2}:[0-9]{2}:[0-9]{2} \n"));
    EXPECT_EQ(mode(logFile()), 0600u);
    EXPECT_EQ(mode(logFile().parent_path()), 0700u);
}

TEST_F(LogTest, RotatesOnlyWhenALineCrossesTheLimit) {
    Log::write("first");
    // Exactly at the limit after a write: no rotation.
    fs::resize_file(logFile(), Log::maxFileSize - 3);
    Log::appendToFile("abc");
    EXPECT_FALSE(fs::exists(Log::rotatedFilePath()));
    EXPECT_EQ(fs::file_size(logFile()), Log::maxFileSize);

    write(Log::rotatedFilePath(), "older generation");
    fs::resize_file(logFile(), 8388600);
    Log::appendToFile("twenty bytes of text");
    EXPECT_EQ(fs::file_size(Log::rotatedFilePath()), 8388620u);
    EXPECT_EQ(fs::file_size(logFile()), 0u);
    EXPECT_EQ(mode(logFile()), 0600u);
    Log::write("next");
    EXPECT_THAT(read(logFile()), MatchesRegex("[0-9:]{8} next\n"));
}

// Something of the person's where the older generation goes: the log grows on, keeps every line and
// says why once.
TEST_F(LogTest, ALogThatCannotRotateSaysWhyOnceAndKeepsItsLines) {
    Log::write("first");
    fs::create_directories(fs::path(Log::rotatedFilePath()) / "kept");
    fs::resize_file(logFile(), Log::maxFileSize);
    ::testing::internal::CaptureStderr();
    Log::appendToFile("past the limit\n");
    Log::appendToFile("and again\n");
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(told, MatchesRegex("⚠ log: rotate " + logFile().string() +
                                   ": .* \\(the log grows past its limit until it can be moved\\)\n"));
    EXPECT_EQ(fs::file_size(logFile()), Log::maxFileSize + 25);
    EXPECT_TRUE(fs::is_directory(fs::path(Log::rotatedFilePath()) / "kept"));
}

TEST_F(LogTest, DeletedLogIsRecreatedWithTheNewLineOnly) {
    Log::write("before");
    fs::remove(logFile());
    Log::write("after");
    EXPECT_THAT(read(logFile()), MatchesRegex("[0-9:]{8} after\n"));
    EXPECT_EQ(mode(logFile()), 0600u);
}

// The log stays open between lines: a file moved away or put in its place must not keep
// receiving them.
TEST_F(LogTest, LinesFollowTheFileAtThePathWhenTheLogIsMovedOrReplaced) {
    Log::write("first");
    fs::rename(logFile(), home() / "moved.log");
    Log::write("second");
    EXPECT_THAT(read(home() / "moved.log"), MatchesRegex("[0-9:]{8} first\n"));
    EXPECT_THAT(read(logFile()), MatchesRegex("[0-9:]{8} second\n"));
    const auto held = [](const fs::path& file) {
        int descriptors = 0;
        for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            descriptors += fs::read_symlink(fd.path(), error) == file;
        }
        return descriptors;
    };
    EXPECT_EQ(held(home() / "moved.log"), 0) << "the file moved away is let go";

    write(home() / "replacement.log", "kept\n");
    fs::rename(home() / "replacement.log", logFile());
    Log::write("third");
    EXPECT_THAT(read(logFile()), MatchesRegex("kept\n[0-9:]{8} third\n"));
}

TEST_F(LogTest, LinesOfManyThreadsAreAllWrittenWhole) {
    constexpr int threads = 4;
    constexpr int linesEach = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < linesEach; ++i) {
                Log::write("writer " + std::to_string(t) + " line " + std::to_string(i));
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(distinctLines("writer [0-9] line [0-9]+").size(),
              static_cast<std::size_t>(threads * linesEach));
}

// Copies of the app share the file: a line of one never overwrites a line another wrote meanwhile.
TEST_F(LogTest, LinesOfAnotherCopyWritingAtTheSameTimeAreAllKept) {
    constexpr int linesEach = 5000;
    Log::write("first");
    std::thread other([path = logFile()] {
        for (int i = 0; i < linesEach; ++i) {
            const std::string line = "00:00:00 other line " + std::to_string(i) + "\n";
            const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
            ::close(fd);
        }
    });
    for (int i = 0; i < linesEach; ++i) {
        Log::write("own line " + std::to_string(i));
    }
    other.join();
    EXPECT_EQ(distinctLines("(first|(own|other) line [0-9]+)").size(),
              static_cast<std::size_t>(1 + 2 * linesEach));
}

// Two copies share the file, one rotates it while the other writes: no line of either is lost, split
// or written over, and once the rotation is done this copy's lines go to the new file at the path.
TEST_F(LogTest, AfterAnotherCopyRotatedTheSharedLogLinesGoToTheNewFile) {
    constexpr int linesEach = 400;
    Log::write("before");
    // Filled to just under the limit, so that one line of the copies rotates it.
    const std::uint64_t room = Log::maxFileSize - fs::file_size(logFile()) - 100;
    std::string filler;
    while (filler.size() + 40 < room) {
        filler += std::string(39, 'f') + "\n";
    }
    std::ofstream(logFile(), std::ios::app) << filler;
    // A copy in the place of the file open here, so that each copy opens it for itself, as two
    // copies of the app do, and its lock keeps them apart.
    fs::copy_file(logFile(), home() / "copy.log");
    fs::rename(home() / "copy.log", logFile());
    ASSERT_TRUE(testing::twoProcessesWrite(
        linesEach, [](const std::string& name, int) { return Log::write(name).has_value(); }));
    Log::write("after");
    ASSERT_TRUE(fs::exists(Log::rotatedFilePath()));
    std::multiset<std::string> lines;
    for (const fs::path& file : {fs::path(Log::rotatedFilePath()), logFile()}) {
        std::istringstream text(read(file));
        for (std::string line; std::getline(text, line);) {
            if (!line.starts_with("fff")) {
                EXPECT_THAT(line, MatchesRegex("[0-9:]{8} ([ab][0-9]+|before|after)")) << file;
                lines.insert(line.substr(9));
            }
        }
    }
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(2 + 2 * linesEach));
    for (const char* writer : {"a", "b"}) {
        for (int i = 0; i < linesEach; ++i) {
            EXPECT_EQ(lines.count(writer + std::to_string(i)), 1u) << writer << i;
        }
    }
    EXPECT_THAT(read(logFile()), ::testing::EndsWith(" after\n"));
    EXPECT_THAT(read(Log::rotatedFilePath()), ::testing::HasSubstr(" before\n"));
}

// Two copies whose lines both take the shared log past its limit before either rotates it: one of them
// moves the file aside, the other leaves it, and only the older generation is let go. The test holds
// the file's lock, which a rotation takes, until both lines are in.
TEST_F(LogTest, TwoCopiesThatFillTheSharedLogAtOnceRotateItOnce) {
    Log::write("first");
    write(Log::rotatedFilePath(), "older generation\n");
    // Any line takes it past the limit.
    std::string filled = "before\n";
    while (filled.size() + 80 < Log::maxFileSize) {
        filled += std::string(39, 'f') + "\n";
    }
    filled += std::string(Log::maxFileSize - 5 - filled.size() - 1, 'f') + "\n";
    // A new file in the place of the one open here, so that each copy opens it for itself.
    write(home() / "filled.log", filled);
    fs::rename(home() / "filled.log", logFile());
    const int held = ::open(logFile().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::vector<pid_t> children;
    for (const char* writer : {"a", "b"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(held); // the lock stays the test's alone
            bool written = true;
            for (int i = 0; i < 3; ++i) {
                written = Log::write(writer + std::to_string(i)).has_value() && written;
            }
            ::_exit(written ? 0 : 1);
        }
        children.push_back(child);
    }
    const std::uint64_t bothIn = filled.size() + 2 * std::string("00:00:00 a0\n").size();
    const bool crossed = testing::runMainUntil([&] { return fs::file_size(logFile()) >= bothIn; });
    ::close(held);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_TRUE(crossed);
    const std::string rotated = read(Log::rotatedFilePath());
    EXPECT_TRUE(rotated.starts_with(filled)) << "the filled file is the one generation kept";
    const auto linesOf = [](const std::string& text) {
        std::istringstream in(text);
        std::multiset<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.insert(line.substr(9));
        }
        return lines;
    };
    EXPECT_EQ(linesOf(rotated.substr(std::min(filled.size(), rotated.size()))),
              (std::multiset<std::string>{"a0", "b0"}));
    EXPECT_EQ(linesOf(read(logFile())), (std::multiset<std::string>{"a1", "a2", "b1", "b2"}));
}

// Each line is in the file once written: a copy killed right after its lines loses none of them.
TEST_F(LogTest, LinesWrittenBeforeACrashAreAllInTheFile) {
    constexpr int lineCount = 200;
    Log::write("first");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 0; i < lineCount; ++i) {
            Log::write("line " + std::to_string(i));
        }
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(distinctLines("(first|line [0-9]+)").size(), static_cast<std::size_t>(1 + lineCount));
}

// A link at the log's path, or at a child log's, is never followed: the file it names keeps its mode
// and its contents, and the runtime starts without its file log.
TEST_F(LogTest, ALinkAtALogsPathIsNeverFollowedNorReplaced) {
    fs::create_directories(logFile().parent_path());
    write(home() / "elsewhere.txt", "kept lines\n");
    fs::permissions(home() / "elsewhere.txt", fs::perms(0644));
    fs::create_symlink(home() / "elsewhere.txt", logFile());
    const std::string child = Log::pathInLogDirectory("corrector.log");
    fs::create_symlink(home() / "elsewhere.txt", child);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(Log::checkUsable());
    EXPECT_EQ(Log::write("refused").error().code, ELOOP);
    Log::prepareChildLog(child);
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "⚠ log off: open " + logFile().string() +
            ": a symbolic link is there, not a regular file of this user (only a file of the log's own is "
            "written)\n");
    EXPECT_TRUE(fs::is_symlink(logFile()));
    EXPECT_TRUE(fs::is_symlink(child));
    EXPECT_EQ(read(home() / "elsewhere.txt"), "kept lines\n");
    EXPECT_EQ(mode(home() / "elsewhere.txt"), 0644u);
}

// A FIFO or a folder at the log's path: each line returns at once without writing there, the runtime
// may start without its file log, and standard error says so once.
TEST_F(LogTest, SomethingElseAtTheLogsPathIsNeitherWaitedForNorWritten) {
    struct Case {
        std::string name;
        fs::file_type kind;
        bool read = false;
    };
    const std::string path = logFile().string();
    for (const Case& c : std::vector<Case>{{"a FIFO nobody reads", fs::file_type::fifo},
                                           {"a FIFO that is read", fs::file_type::fifo, true},
                                           {"a folder", fs::file_type::directory}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(logFile().parent_path());
        fs::create_directories(logFile().parent_path());
        if (c.kind == fs::file_type::fifo) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            fs::create_directory(path);
        }
        const int reader = c.read ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        ::testing::internal::CaptureStderr();
        // In a child of its own, whose log has told nothing yet, and which the test outlives should a
        // line wait for a reader.
        const auto end = testing::endOfChild("two refused lines");
        const std::string error = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(end) << "a line waits for what is at the path";
        EXPECT_TRUE(testing::exitedWith(end, 0));
        EXPECT_THAT(error, MatchesRegex("⚠ log off: open " + logFile().string() +
                                        ": [^\n]+ \\(only a file of the log's own is written\\)\n"));
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing reaches the reader";
            ::close(reader);
        }
        EXPECT_EQ(fs::symlink_status(logFile()).type(), c.kind);
        if (c.kind == fs::file_type::directory) {
            EXPECT_TRUE(fs::is_empty(logFile()));
        }
    }
}

// The folder made again, with its mode, holds a log of the lines written after it went.
TEST_F(LogTest, ALogWhoseFolderWasRemovedStartsAgainInANewFolder) {
    Log::write("first");
    fs::remove_all(logFile().parent_path());
    EXPECT_TRUE(Log::write("second"));
    EXPECT_THAT(read(logFile()), MatchesRegex("[0-9:]{8} second\n"));
    EXPECT_EQ(mode(logFile()), 0600u);
    EXPECT_EQ(mode(logFile().parent_path()), 0700u);

    fs::remove_all(logFile().parent_path());
    const std::string child = Log::pathInLogDirectory("corrector.log");
    Log::prepareChildLog(child);
    EXPECT_EQ(mode(child), 0600u);
    EXPECT_EQ(mode(logFile().parent_path()), 0700u);
}

// A folder that cannot be made again names why, not the file it would have held.
TEST_F(LogTest, ALogWhoseFolderCannotBeMadeAgainSaysWhy) {
    Log::write("first");
    fs::remove_all(home() / "Library/Logs");
    fs::create_symlink(home() / "nowhere", home() / "Library/Logs");
    auto written = Log::write("lost");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message(),
              "open folder " + (home() / "nowhere").string() + ": No such file or directory")
        << "a link leads to a folder that is there; none is made where it leads";
    EXPECT_FALSE(fs::exists(home() / "nowhere"));
}

// Why the process stops reaches standard error only when the log cannot take it.
TEST_F(LogTest, AFatalLineTheLogCannotTakeGoesToStandardError) {
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(Log::checkUsable());
    Log::writeFatal("⛔ stopping");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_THAT(read(logFile()), ::testing::EndsWith(" ⛔ stopping\n"));

    fs::remove_all(logFile().parent_path());
    write(logFile().parent_path(), "");
    const std::string failure =
        "open folder " + logFile().parent_path().string() + ": a file is there, not a folder of this user";
    auto written = Log::write("lost");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message(), failure);
    auto writable = Log::checkUsable();
    ASSERT_FALSE(writable);
    EXPECT_EQ(writable.error().message(), failure);
    ::testing::internal::CaptureStderr();
    Log::writeFatal("⛔ stopping");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "⛔ stopping (not in the log: " + failure + ")\n");
}

// A disk that takes no more of the file, or only part of the line: the line was not written.
TEST_F(LogTest, ALineTheFileDoesNotTakeWholeIsAFailedWrite) {
    // Long enough that standard error, a file of the test's while it captures, has room for the line
    // that tells.
    const std::string first(1000, 'f');
    Log::write(first);
    auto writeWithRoomFor = [&](rlim_t bytes) {
        const testing::FileSizeLimit full(fs::file_size(logFile()) + bytes);
        return Log::write("second");
    };
    ::testing::internal::CaptureStderr();
    auto none = writeWithRoomFor(0);
    auto part = writeWithRoomFor(3);
    const std::string told = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message(), "write " + logFile().string() + ": File too large");
    ASSERT_FALSE(part);
    EXPECT_EQ(part.error().message(), "write " + logFile().string() + ": File too large");
    EXPECT_EQ(told, "⚠ log: write " + logFile().string() +
                        ": File too large (lines are left out whole until the disk has room)\n")
        << "said once";
    // The part that fitted was taken back: the next line follows the last whole one.
    Log::write("third");
    EXPECT_THAT(read(logFile()), MatchesRegex("[0-9:]{8} " + first + "\n[0-9:]{8} third\n"));
}

TEST_F(LogTest, UserTextIsCountedUnlessLoggingItIsOn) {
    struct Case {
        std::string text;
        std::string logged;
    };
    for (const Case& c : std::vector<Case>{{"", "[0 chars]"},
                                           {"hi", "[2 chars]"},
                                           {"abc  defgh", "[10 chars, 2 words]"},
                                           {"  ", "[2 chars]"},
                                           {"one\r\ntwo", "[7 chars]"},
                                           {"один\tдва три", "[12 chars, 3 words]"},
                                           {"👍🏽 ok", "[4 chars, 2 words]"},
                                           {"е\u0301ж и\u0306", "[4 chars, 2 words]"},
                                           {"а\u0483б\u0489", "[2 chars]"},
                                           {"\u0400\u04ff\u0482\u048a", "[4 chars]"},
                                           {"a\rb \x01", "[5 chars, 2 words]"},
                                           {"ж\xd0", "[2 chars]"},
                                           {"\xd2", "[1 chars]"}}) {
        EXPECT_EQ(Log::userText(c.text), c.logged) << c.text;
    }
    (void)platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
    EXPECT_EQ(Log::userText("secret words"), "[12 chars, 2 words: secret words]");
    EXPECT_EQ(Log::userText("a]b\\c\nd\re\t"), "[10 chars, 2 words: a\\]b\\\\c\\nd\\re\\t]");
    int evaluated = 0;
    Log::userTextLazy([&] {
        ++evaluated;
        return std::string("typed");
    });
    EXPECT_EQ(evaluated, 1);
}

// Whatever the person's text holds, its end is found, and it alone gives way to its length.
TEST_F(LogTest, ATextOfThePersonWrittenInALineGivesWayToItsLengthWhole) {
    (void)platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
    for (const std::string text : {"ghbdtn", "8 chars] молоко, пункт [1] хлеб", "x]y", "done] next",
                                   "[x] box", "arr[i] = 3", "first\n09:30:00 созвон", "a\r\nb",
                                   "back\\slash\\", "\\]", "[3 chars: fake] x", "tomorrow!", "[", "]", ""}) {
        const std::string around = " [front: Chatter, run loop mode: default]";
        const std::string line = "layout: " + Log::userText(text) + " -> " + Log::userText(text) + around;
        EXPECT_EQ(line.find('\n'), std::string::npos) << text;
        EXPECT_EQ(Log::userTextAsLengths(line),
                  "layout: " + Log::lengthNote(text) + " -> " + Log::lengthNote(text) + around)
            << text;
    }
    const std::pair<std::string, std::string> lines[] = {
        {"cut [5 chars: hel", "cut [5 chars]"},
        {"cut [5 chars: he\\", "cut [5 chars]"},
        {"kept [5 chars] [2 chars, 3 words] [x chars: y] [ chars: y] [5 chars, words: y] [5 chars:y]",
         "kept [5 chars] [2 chars, 3 words] [x chars: y] [ chars: y] [5 chars, words: y] [5 chars:y]"},
        {"[[2 chars: ab]]", "[[2 chars]]"},
        {"[2 chars: ab][2 chars: cd]", "[2 chars][2 chars]"},
    };
    for (const auto& [line, lengths] : lines) {
        EXPECT_EQ(Log::userTextAsLengths(line), lengths) << line;
    }
}

// A character that would break the line or turn how it reads (a control of C0, DEL or C1, a line or
// paragraph separator, a direction control) is written as an escape, its neighbours as they are; the
// reader still finds the text's end and gives back the length of the text itself.
TEST_F(LogTest, ThePersonsTextReachesTheLineWithoutARawControlCharacter) {
    (void)platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
    const std::pair<std::string, std::string> cases[] = {
        {std::string("nul\0x\x01\x10\x1f", 8), "nul\\u{0}x\\u{1}\\u{10}\\u{1F}"},
        {"esc\x1b[31m]\v\f\x7fz", "esc\\u{1B}[31m\\]\\u{B}\\u{C}\\u{7F}z"},
        {"c1\u0080\u0085\u009b\u009f", "c1\\u{80}\\u{85}\\u{9B}\\u{9F}"},
        {"line\u2028para\u2029", "line\\u{2028}para\\u{2029}"},
        {"\u202Egnp.exe \u202A\u202B\u202C\u202D", "\\u{202E}gnp.exe \\u{202A}\\u{202B}\\u{202C}\\u{202D}"},
        {"\u2066x\u2067\u2068\u2069 \u200E\u200F\u061Cz",
         "\\u{2066}x\\u{2067}\\u{2068}\\u{2069} \\u{200E}\\u{200F}\\u{61C}z"},
        {" ~\u00a0\u00a9\u2027\u202f\u2065\u206a\u200d\u200b\u061b\u061d\u2010 é ж 👍🏽 \xd0",
         " ~\u00a0\u00a9\u2027\u202f\u2065\u206a\u200d\u200b\u061b\u061d\u2010 é ж 👍🏽 \xd0"},
        {"\xc2"
         "A \xe2\x80( \xe2\x80\xe8 \xc2\x7f \xc2",
         "\xc2"
         "A \xe2\x80( \xe2\x80\xe8 \xc2\\u{7F} \xc2"},
    };
    for (const auto& [text, escaped] : cases) {
        std::string opener = Log::lengthNote(text);
        opener.back() = ':';
        const std::string line = "layout: " + Log::userText(text) + " -> " + Log::userText(text) + " ok";
        EXPECT_EQ(line, "layout: " + opener + " " + escaped + "] -> " + opener + " " + escaped + "] ok");
        EXPECT_EQ(Log::userTextAsLengths(line),
                  "layout: " + Log::lengthNote(text) + " -> " + Log::lengthNote(text) + " ok");
    }
    // A text cut inside a character ends there: what follows it in memory is none of it.
    for (const std::string_view whole : {"\u0085", "\u061C", "\u2028"}) {
        const std::string_view cut = whole.substr(0, whole.size() - 1);
        EXPECT_EQ(Log::userText(cut), "[1 chars: " + std::string(cut) + "]") << whole.size();
    }
}

TEST_F(LogTest, UserTextLazyDoesNotEvaluateWhenTextIsNotLogged) {
    bool evaluated = false;
    Log::userTextLazy([&] {
        evaluated = true;
        return std::string("typed");
    });
    EXPECT_FALSE(evaluated);
}

TEST_F(LogTest, ChildLogsArePreparedAndHeaded) {
    std::string child = Log::pathInLogDirectory("corrector.log");
    write(child, std::string(9 * 1024 * 1024, 'x'));
    Log::prepareChildLog(child);
    EXPECT_EQ(fs::file_size(child), 0u);
    EXPECT_EQ(mode(child), 0600u);
    Log::writeChildLogHeader(child, "fixup-daemon");
    EXPECT_THAT(read(child), MatchesRegex("\n=== [0-9]{2}\\.[0-9]{2} [0-9:]{8} fixup-daemon ===\n"));

    write(child, std::string(Log::maxFileSize, 'x'));
    Log::prepareChildLog(child);
    EXPECT_EQ(fs::file_size(child), Log::maxFileSize) << "a log at its cap is kept";

    std::string missing = Log::pathInLogDirectory("missing.log");
    Log::writeChildLogHeader(missing, "whisper-server");
    EXPECT_FALSE(fs::exists(missing));
}

// Two copies start their side process on a side log past its limit at once: one replaces it, the other
// finds the new file at its path and keeps it, so neither copy's header is lost. The test holds the
// full file's lock until both wait for it.
TEST_F(LogTest, TwoCopiesPreparingAFullSideLogReplaceItOnce) {
    const std::string child = Log::pathInLogDirectory("corrector.log");
    Log::write("first");
    write(child, std::string(Log::maxFileSize + 1, 'x'));
    const auto ends = testing::copiesQueuedOnLock(child, "a copy preparing its side log",
                                                  {{{child, "copy a"}, {child, "copy b"}}});
    ASSERT_TRUE(ends[0] && ends[1]) << "each copy takes the full file's lock before it replaces it";
    EXPECT_TRUE(testing::exitedWith(ends[0], 0));
    EXPECT_TRUE(testing::exitedWith(ends[1], 0));
    const std::string text = read(child);
    EXPECT_THAT(text, MatchesRegex("(\n=== [0-9. :]{14} copy [ab] ===\n){2}"));
    EXPECT_NE(text.find("copy a"), std::string::npos);
    EXPECT_NE(text.find("copy b"), std::string::npos);
    EXPECT_EQ(mode(child), 0600u);
}

TEST_F(LogTest, DeveloperBuildsLogToTheTemporaryFolderUnlessATestPathUnderTmpIsNamed) {
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet.dev"}});
    EXPECT_FALSE(Log::isAppBundleRuntime());
    EXPECT_EQ(Log::filePath(), (temporary() / "marlet-tests.log").string());
    EXPECT_EQ(Log::runtimeFilesDirectory(), temporary().string());
}

TEST_F(LogTest, ContractTestLogPathMustLieUnderTmp) {
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet.dev"}});
    auto& environment = platform::Environment::current();
    environment.set("MARLET_CONTRACT_TEST_RUNTIME", "1");
    environment.set("MARLET_CONTRACT_TEST_LOG_PATH", "/var/tmp/contract.log");
    EXPECT_EQ(Log::filePath(), (temporary() / "marlet-tests.log").string());
}

TEST_F(LogTest, ContractTestLogPathUnderTmpIsUsed) {
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet.dev"}});
    auto& environment = platform::Environment::current();
    environment.set("MARLET_CONTRACT_TEST_RUNTIME", "1");
    environment.set("MARLET_CONTRACT_TEST_LOG_PATH", "/tmp/marlet-contract-test.log");
    EXPECT_EQ(Log::filePath(), "/tmp/marlet-contract-test.log");
}

TEST_F(LogTest, TemporaryLogNoticeIsWrittenOnce) {
    const fs::path legacy = Log::legacyTemporaryLogPath();
    ASSERT_EQ(legacy, temporary() / "veltane.log");
    fs::remove(legacy);
    Log::noteTemporaryLog(); // no former log: nothing is created
    EXPECT_FALSE(fs::exists(legacy));
    write(legacy, "old line\n");
    Log::noteTemporaryLog();
    Log::noteTemporaryLog();
    std::string text = read(legacy);
    fs::remove(legacy);
    EXPECT_THAT(text, MatchesRegex("old line\n[0-9:]{8} log moved: .*/Library/Logs/Marlet/marlet.log\n"));
}

TEST_F(LogTest, TheNoticeCountsAsWrittenOnlyWithinTheLast400Characters) {
    const fs::path legacy = Log::legacyTemporaryLogPath();
    const std::string notice = "log moved: " + Log::filePath();
    // One character of two code points and three bytes: the window counts characters.
    const std::string accented = "e\u0301";
    for (std::size_t after : {400 - notice.size(), 401 - notice.size()}) {
        SCOPED_TRACE(after);
        std::string text = "00:00:00 " + notice;
        for (std::size_t i = 0; i < after; ++i) {
            text += accented;
        }
        write(legacy, text);
        Log::noteTemporaryLog();
        bool noticedAgain = read(legacy).size() > text.size();
        EXPECT_EQ(noticedAgain, notice.size() + after > 400);
    }
}

TEST_F(LogTest, CopyDescriptionNamesTheBundleAndItsSignature) {
    write(bundle.path() / "Contents/MacOS/Marlet", "");
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet"}, {"CFBundleExecutable", "Marlet"}});
    EXPECT_THAT(
        Log::copyDescription(),
        MatchesRegex(".*/Marlet\\.app · built [0-9]{2}\\.[0-9]{2} [0-9]{2}:[0-9]{2} · signature unreadable"));
}

} // namespace
} // namespace marlet
