#pragma once

#include <filesystem>
#include <string_view>
#include <sys/types.h>

namespace marlet::testing {

// Another program writing a store's file: a child forked from the test that makes only system calls
// (open, write, close, rename). Each step returns once the child has taken it, so a test plays the
// moments between steps on its manual clock and needs no timing of its own. The child holds no other
// descriptor of the test's (no lock a store takes), and ends with the object.
class ForeignWriter {
public:
    ForeignWriter();
    ~ForeignWriter();
    ForeignWriter(const ForeignWriter&) = delete;
    ForeignWriter& operator=(const ForeignWriter&) = delete;

    // As a shell's `: > file`: opened emptied by name, and closed.
    bool empty(const std::filesystem::path& file);
    // As `> file` with `text`.
    bool write(const std::filesystem::path& file, std::string_view text);
    // As `>> file` with `text`.
    bool append(const std::filesystem::path& file, std::string_view text);
    // Opens the file emptied and keeps it open to write, until `closeHeld`.
    bool hold(const std::filesystem::path& file);
    // Writes `text` through the held descriptor.
    bool writeHeld(std::string_view text);
    bool closeHeld();
    // A new file written beside it and renamed over it, as editors and sync clients save.
    bool replace(const std::filesystem::path& file, std::string_view text);

private:
    enum class Step : unsigned char { empty, write, append, hold, writeHeld, closeHeld, replace };

    bool step(Step step, const std::filesystem::path& file, std::string_view text);
    [[noreturn]] static void serve(int commands, int answers, char* buffer);

    pid_t child_ = -1;
    int commands_ = -1;
    int answers_ = -1;
};

} // namespace marlet::testing
