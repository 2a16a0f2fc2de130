/*
 * Defines the C library's file functions anew: each calls the next definition of its name, then
 * counts the call if it succeeded, and returns the result unchanged. A count goes to the innermost
 * FileCalls of the calling thread. A thread without one counts into the process's watching
 * FileCalls, under the thread's name. Thread-local pointers pick the first, an atomic pointer
 * guarded by a mutex the second.
 */
#include "tests/support/filecalls/FileCalls.hpp"

#include "platform/runtime/Thread.hpp"

#include <atomic>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet::testing {
namespace {

thread_local FileCallCounts* counting = nullptr;
thread_local std::vector<std::string>* openedHere = nullptr; // the names of the thread's FileCalls
// The FileCalls that counts the other threads, held while a thread counts into it.
std::mutex watchingMutex;
// Set and cleared under watchingMutex; atomic so that calls can test it for null without the lock.
std::atomic<FileCalls*> watching = nullptr;

// The C library's own function of `name`, the one behind the definitions below.
template <class Function> Function next(const char* name) {
    // RTLD_NEXT searches behind the object this code is in; calling the function by its plain name
    // would come back to the definition below and recurse without end.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Counts a call of this thread: in its own FileCalls, else in the other threads' of the one watching.
template <class Count> void countHere(Count count) {
    if (counting != nullptr) {
        count(*counting);
        return;
    }
    if (watching.load() == nullptr) {
        return;
    }
    // Read again under the lock, since the watcher may have gone after the test above. Its
    // destructor takes the same mutex, so it stays alive until the count is made.
    std::lock_guard lock(watchingMutex);
    if (FileCalls* calls = watching.load()) {
        calls->countElsewhere(platform::Thread::currentName(), count);
    }
}

bool anyCounts() {
    return counting != nullptr || watching.load() != nullptr;
}

void countOpened(int fd, int flags, const char* path) {
    struct stat info {};
    // The order matters: fstat is spared when nobody counts, and a failed open leaves here before
    // fstat could change its errno.
    if (!anyCounts() || fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return;
    }
    if (openedHere != nullptr) {
        openedHere->emplace_back(path);
    }
    countHere([&](FileCallCounts& counts) {
        // Opening for both reading and writing counts as written alone: O_RDWR adds one to
        // filesWritten and none to filesRead.
        ++((flags & O_ACCMODE) == O_RDONLY ? counts.filesRead : counts.filesWritten);
    });
}

// For functions that return 0 on success; a result of -1 counts nothing.
void count(int FileCallCounts::*which, int result) {
    if (result == 0) {
        countHere([&](FileCallCounts& counts) { ++(counts.*which); });
    }
}

mode_t modeOf(int flags, va_list& arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

} // namespace

// While an inner FileCalls lives, the thread's calls go to it alone and the outer one's counts
// stand still. A FileCalls made while another is watching does not replace it.
FileCalls::FileCalls() : outer_(counting), outerOpened_(openedHere) {
    counting = &counts_;
    openedHere = &opened_;
    std::lock_guard lock(watchingMutex);
    if (watching.load() == nullptr) {
        watching = this;
    }
}

// Puts back what the constructor found, so nested ones must end in reverse order, on the thread
// that made them.
FileCalls::~FileCalls() {
    counting = outer_;
    openedHere = outerOpened_;
    std::lock_guard lock(watchingMutex);
    if (watching.load() == this) {
        watching = nullptr;
    }
}

// A copy made under the lock, as other threads may still be adding to the map.
std::map<std::string, FileCallCounts> FileCalls::elsewhere() const {
    std::lock_guard lock(mutex_);
    return elsewhere_;
}

} // namespace marlet::testing

using marlet::testing::FileCallCounts;

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = marlet::testing::modeOf(flags, arguments);
    va_end(arguments);
    // Looked up at the first call and kept for the later ones.
    static auto real = marlet::testing::next<int (*)(const char*, int, ...)>("open");
    const int fd = real(path, flags, mode);
    marlet::testing::countOpened(fd, flags, path);
    return fd;
}

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = marlet::testing::modeOf(flags, arguments);
    va_end(arguments);
    static auto real = marlet::testing::next<int (*)(int, const char*, int, ...)>("openat");
    const int fd = real(folder, path, flags, mode);
    marlet::testing::countOpened(fd, flags, path);
    return fd;
}

int fsync(int fd) {
    static auto real = marlet::testing::next<int (*)(int)>("fsync");
    const int result = real(fd);
    marlet::testing::count(&FileCallCounts::fsyncs, result);
    return result;
}

int rename(const char* from, const char* to) {
    static auto real = marlet::testing::next<int (*)(const char*, const char*)>("rename");
    const int result = real(from, to);
    marlet::testing::count(&FileCallCounts::renames, result);
    return result;
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static auto real = marlet::testing::next<int (*)(int, const char*, int, const char*)>("renameat");
    const int result = real(fromFolder, from, toFolder, to);
    marlet::testing::count(&FileCallCounts::renames, result);
    return result;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    static auto real =
        marlet::testing::next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    const int result = real(fromFolder, from, toFolder, to, flags);
    marlet::testing::count(&FileCallCounts::renames, result);
    return result;
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    static auto real = marlet::testing::next<int (*)(int, const char*, int, const char*, int)>("linkat");
    const int result = real(fromFolder, from, toFolder, to, flags);
    marlet::testing::count(&FileCallCounts::links, result);
    return result;
}

int unlink(const char* path) {
    static auto real = marlet::testing::next<int (*)(const char*)>("unlink");
    const int result = real(path);
    marlet::testing::count(&FileCallCounts::unlinks, result);
    return result;
}

// Removing a folder with AT_REMOVEDIR counts among the unlinks too.
int unlinkat(int folder, const char* path, int flags) {
    static auto real = marlet::testing::next<int (*)(int, const char*, int)>("unlinkat");
    const int result = real(folder, path, flags);
    marlet::testing::count(&FileCallCounts::unlinks, result);
    return result;
}

} // extern "C"
