#include "tests/support/filecalls/FileCalls.hpp"

#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet::testing {
namespace {

thread_local FileCallCounts* counting = nullptr;

// The C library's own function of `name`, the one behind the definitions below.
template <class Function> Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void countOpened(int fd, int flags) {
    struct stat info {};
    if (counting == nullptr || fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return;
    }
    ++((flags & O_ACCMODE) == O_RDONLY ? counting->filesRead : counting->filesWritten);
}

void count(int FileCallCounts::*which, int result) {
    if (counting != nullptr && result == 0) {
        ++(counting->*which);
    }
}

mode_t modeOf(int flags, va_list& arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

} // namespace

FileCalls::FileCalls() : outer_(counting) {
    counting = &counts_;
}

FileCalls::~FileCalls() {
    counting = outer_;
}

} // namespace marlet::testing

using marlet::testing::FileCallCounts;

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = marlet::testing::modeOf(flags, arguments);
    va_end(arguments);
    static auto real = marlet::testing::next<int (*)(const char*, int, ...)>("open");
    const int fd = real(path, flags, mode);
    marlet::testing::countOpened(fd, flags);
    return fd;
}

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = marlet::testing::modeOf(flags, arguments);
    va_end(arguments);
    static auto real = marlet::testing::next<int (*)(int, const char*, int, ...)>("openat");
    const int fd = real(folder, path, flags, mode);
    marlet::testing::countOpened(fd, flags);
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

int unlinkat(int folder, const char* path, int flags) {
    static auto real = marlet::testing::next<int (*)(int, const char*, int)>("unlinkat");
    const int result = real(folder, path, flags);
    marlet::testing::count(&FileCallCounts::unlinks, result);
    return result;
}

} // extern "C"
