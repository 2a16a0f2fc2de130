/*
 * Forks a child that carries out file operations on request, so that the writes come from a
 * process other than the test's. The operations go through `step`, which sends a header, the path
 * and the text down one pipe and then blocks on the other for a one-byte answer, 'y' or 'n'.
 * `serve` is the child's loop: it reads a request whole, acts, answers, and keeps between requests
 * just the descriptor that `hold` opened. The loop ends at end-of-file, which comes when the
 * destructor closes the command pipe, so that has to happen before the wait.
 */
#include "tests/support/ForeignWriter.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace marlet::testing {
namespace {

// The child's buffer is laid out from these two limits, and `step` refuses anything longer before
// sending, since `serve` does not measure again.
constexpr std::size_t longestPath = 4096;
constexpr std::size_t longestText = 1 << 20;
constexpr const char temporarySuffix[] = ".foreign-writer";
constexpr int fileMode = 0600;

// What a step sends ahead of its path and text.
struct Header {
    // The header goes through the pipe as raw bytes, padding included; both ends are the same
    // program after a fork, so the layout agrees.
    unsigned char step;
    std::uint32_t pathSize;
    std::uint32_t textSize;
};

bool readExactly(int fd, char* into, std::size_t size) {
    while (size > 0) {
        ssize_t got = ::read(fd, into, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // 0 is end-of-file: the other end is closed, which `serve` takes as the end of its work.
        if (got <= 0) {
            return false;
        }
        into += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeExactly(int fd, const char* from, std::size_t size) {
    while (size > 0) {
        ssize_t put = ::write(fd, from, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        from += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool writeFile(const char* path, int flags, const char* text, std::size_t size) {
    int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | flags, fileMode);
    if (fd < 0) {
        return false;
    }
    bool written = writeExactly(fd, text, size);
    // Closes even after a failed write, which is why the close stands first.
    return ::close(fd) == 0 && written;
}

} // namespace

// The child's whole life: system calls on memory made before the fork, nothing that allocates.
void ForeignWriter::serve(int commands, int answers, char* buffer) {
    int held = -1;
    Header header{};
    while (readExactly(commands, reinterpret_cast<char*>(&header), sizeof header)) {
        char* path = buffer;
        // The text starts at 4096 + 16 = 4112 whatever the path's length, which leaves room for
        // the path's null.
        char* text = buffer + longestPath + sizeof temporarySuffix;
        if (!readExactly(commands, path, header.pathSize) || !readExactly(commands, text, header.textSize)) {
            break;
        }
        path[header.pathSize] = '\0';
        bool done = false;
        switch (static_cast<Step>(header.step)) {
        case Step::empty:
            done = writeFile(path, O_TRUNC, text, 0);
            break;
        case Step::write:
            done = writeFile(path, O_TRUNC, text, header.textSize);
            break;
        case Step::append:
            done = writeFile(path, O_APPEND, text, header.textSize);
            break;
        case Step::hold:
            held = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, fileMode);
            done = held >= 0;
            break;
        case Step::writeHeld:
            done = held >= 0 && writeExactly(held, text, header.textSize);
            break;
        case Step::closeHeld:
            done = held >= 0 && ::close(held) == 0;
            // Cleared even when close fails, so a second `closeHeld` or a later `writeHeld`
            // answers 'n'.
            held = -1;
            break;
        case Step::replace: {
            // The temporary name goes right behind the text. The largest text still leaves 4112
            // bytes for it: the longest path and a suffix whose size counts its null.
            char* temporary = text + header.textSize;
            std::memcpy(temporary, path, header.pathSize);
            std::memcpy(temporary + header.pathSize, temporarySuffix, sizeof temporarySuffix);
            // O_EXCL fails the step if the temporary name is taken. The rename comes last, so a
            // reader opening `path` finds the old file or the whole new one.
            done = writeFile(temporary, O_TRUNC | O_EXCL, text, header.textSize) &&
                   ::rename(temporary, path) == 0;
            break;
        }
        }
        const char answer = done ? 'y' : 'n';
        if (!writeExactly(answers, &answer, 1)) {
            break;
        }
    }
    ::_exit(0);
}

ForeignWriter::ForeignWriter() {
    int commands[2] = {-1, -1};
    int answers[2] = {-1, -1};
    if (::pipe2(commands, O_CLOEXEC) != 0 || ::pipe2(answers, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    // Room for a path, its temporary sibling and a text, made before the fork.
    std::string buffer(2 * (longestPath + sizeof temporarySuffix) + longestText, '\0');
    child_ = ::fork();
    if (child_ < 0) {
        throw std::runtime_error("fork");
    }
    // Closing everything from 3 up also drops the child's copy of the command pipe's write end;
    // with that open it would never see end-of-file.
    if (child_ == 0) {
        // Only the two pipes stay open: a copy of a lock's descriptor would hold the lock.
        ::dup2(commands[0], 0);
        ::dup2(answers[1], 1);
        ::close_range(3, ~0U, 0);
        serve(0, 1, buffer.data());
    }
    ::close(commands[0]);
    ::close(answers[1]);
    commands_ = commands[1];
    answers_ = answers[0];
}

ForeignWriter::~ForeignWriter() {
    ::close(commands_);
    ::close(answers_);
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
}

bool ForeignWriter::step(Step step, const std::filesystem::path& file, std::string_view text) {
    const std::string path = file.string();
    if (path.size() > longestPath || text.size() > longestText) {
        return false;
    }
    Header header{static_cast<unsigned char>(step), static_cast<std::uint32_t>(path.size()),
                  static_cast<std::uint32_t>(text.size())};
    char answer = 'n';
    // The child answers after it has acted, so on a true result the change is already in place.
    return writeExactly(commands_, reinterpret_cast<const char*>(&header), sizeof header) &&
           writeExactly(commands_, path.data(), path.size()) &&
           writeExactly(commands_, text.data(), text.size()) && readExactly(answers_, &answer, 1) &&
           answer == 'y';
}

bool ForeignWriter::empty(const std::filesystem::path& file) {
    return step(Step::empty, file, {});
}

bool ForeignWriter::write(const std::filesystem::path& file, std::string_view text) {
    return step(Step::write, file, text);
}

bool ForeignWriter::append(const std::filesystem::path& file, std::string_view text) {
    return step(Step::append, file, text);
}

bool ForeignWriter::hold(const std::filesystem::path& file) {
    return step(Step::hold, file, {});
}

bool ForeignWriter::writeHeld(std::string_view text) {
    return step(Step::writeHeld, {}, text);
}

bool ForeignWriter::closeHeld() {
    return step(Step::closeHeld, {}, {});
}

bool ForeignWriter::replace(const std::filesystem::path& file, std::string_view text) {
    return step(Step::replace, file, text);
}

} // namespace marlet::testing
