#pragma once

#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace marlet::testing {

// What the thread that holds a FileCalls asked of the file system while it lived, as its calls reach
// the C library.
struct FileCallCounts {
    int filesRead = 0, filesWritten = 0;                 // regular files opened, folders not
    int fsyncs = 0, renames = 0, links = 0, unlinks = 0; // each that succeeded

    bool operator==(const FileCallCounts&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FileCallCounts& counts) {
    return out << "{read " << counts.filesRead << ", written " << counts.filesWritten << ", fsyncs "
               << counts.fsyncs << ", renames " << counts.renames << ", links " << counts.links
               << ", unlinks " << counts.unlinks << "}";
}

// Counts the file system calls of the thread that makes it, for as long as it lives, and those of
// every other thread by the thread's name. The program that links this (an object library:
// marlet_file_calls) has the C library's file functions defined in front of the library's own, which
// count and call on.
class FileCalls {
public:
    FileCalls();
    ~FileCalls();
    FileCalls(const FileCalls&) = delete;
    FileCalls& operator=(const FileCalls&) = delete;

    FileCallCounts counts() const { return counts_; }
    // The regular files this thread opened, each as it named it (relative to a folder it opened, for
    // a walk of folders), in order.
    const std::vector<std::string>& opened() const { return opened_; }
    // What the other threads asked meanwhile, by name ("" for a thread the runtime did not make);
    // counted by the outermost FileCalls of the process alone.
    std::map<std::string, FileCallCounts> elsewhere() const;

    // Counts, with `count`, a call of the thread named `thread`, which holds no FileCalls of its own.
    template <class Count> void countElsewhere(const std::string& thread, Count count) {
        std::lock_guard lock(mutex_);
        count(elsewhere_[thread]);
    }

private:
    FileCallCounts counts_;
    std::vector<std::string> opened_;
    FileCallCounts* outer_;
    std::vector<std::string>* outerOpened_;
    mutable std::mutex mutex_;
    std::map<std::string, FileCallCounts> elsewhere_; // guarded by mutex_
};

} // namespace marlet::testing
