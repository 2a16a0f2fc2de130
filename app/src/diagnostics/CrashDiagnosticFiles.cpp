/*
 * Reads diagnostic documents under a size limit and replaces them on disk in one step. A write
 * goes to a new file with a unique name in the target's folder, which is renamed over the target
 * only once every byte is written, so a failure before that leaves the old document in place.
 */
#include "diagnostics/CrashDiagnosticFiles.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/FileHandle.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "platform/foundation/OwnFolder.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet::CrashDiagnosticFiles {
namespace {

using platform::FileError;
using platform::FileHandle;
using platform::FileResult;
using platform::Files;

// The default `code` is read at the moment of the call, so a call without one must come right
// after the system call that failed.
std::unexpected<FileError> failure(std::string operation, const std::filesystem::path& path,
                                   int code = errno) {
    return std::unexpected(FileError{code, path, std::move(operation)});
}

} // namespace

FileResult<std::string> read(const std::filesystem::path& path, std::size_t maximumBytes) {
    return Files::read(path, maximumBytes, Files::Accept::ownFile);
}

FileResult<platform::FileIdentity> writeAtomically(std::string_view bytes, const std::filesystem::path& path,
                                                   const std::filesystem::path* copy) {
    // Checked before the disk is touched: 65536 bytes still pass, 65537 give EFBIG.
    if (bytes.size() > maximumRecordBytes) {
        return failure("write", path, EFBIG);
    }
    auto entry = platform::OwnFolder::entryOf(path);
    if (!entry) {
        return std::unexpected(entry.error());
    }
    const auto parent = entry->path.parent_path();
    // Takes over the descriptor. Creating, renaming and removing all go through it, so they act on
    // the same folder even if its path changes meanwhile.
    FileHandle folder(entry->folder.release());
    std::string temporary = std::string(temporaryPrefix) + platform::Crypto::uuidString();
    auto file = platform::OwnFile::open(temporary, platform::OwnFile::createNew, std::nullopt, folder.fd());
    if (!file) {
        return failure("create", parent / temporary, file.error().code);
    }
    const std::string target = entry->name;
    FileResult<platform::FileIdentity> written;
    struct stat info {};
    if (int code = platform::OwnFile::writeWholeDescriptor(file->get(), bytes.data(), bytes.size());
        code != 0) {
        written = failure("write", parent / temporary, code);
    } else if (::fstat(file->get(), &info) != 0) {
        written = failure("stat", parent / temporary);
    } else if (::renameat(folder.fd(), temporary.c_str(), folder.fd(), target.c_str()) != 0) {
        written = failure("rename", path);
    } else {
        // Taken from the open descriptor, not from the path, so it belongs to the file written
        // here even if another program has already replaced the target. The copy comes last, and
        // its outcome does not change the result.
        written = platform::FileIdentity::of(info);
        if (copy) {
            Files::keepCopy(file->get(), bytes, *copy);
        }
    }
    file->close();
    // After a rename nothing is left under the temporary name; after a failure this removes it.
    (void)::unlinkat(folder.fd(), temporary.c_str(), 0);
    return written;
}

} // namespace marlet::CrashDiagnosticFiles
