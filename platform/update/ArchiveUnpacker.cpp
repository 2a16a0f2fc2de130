/*
 * Extracts a tar archive, plain or gzip-compressed, into a folder using libarchive, streaming
 * entry by entry from a reader to a disk writer. Each entry's header is checked first, then its
 * names are moved below the destination, then its data is copied block by block. The first error
 * ends the run, and entries already extracted stay on disk. A process-wide byte limit, normally
 * off, lets the copy loop report a full disk without one.
 */
#include "platform/update/ArchiveUnpacker.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace marlet::platform::update {

namespace {

namespace fs = std::filesystem;

struct ReadFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteFree {
    void operator()(archive* a) const { archive_write_free(a); }
};

// A relative path that stays inside the folder: no root, no "..".
bool staysInside(const fs::path& path) {
    if (path.empty() || path.is_absolute() || path.has_root_name()) {
        return false;
    }
    for (const auto& part : path) {
        // Compares whole components, so "a..b" passes, while "a/../b" is refused although it would
        // resolve inside.
        if (part == "..") {
            return false;
        }
    }
    return true;
}

// A symbolic link's target, taken from the link's own folder, must stay inside.
bool linkStaysInside(const fs::path& entry, const fs::path& target) {
    // Must come first: joining an absolute path with / below would discard the entry's folder.
    if (target.is_absolute()) {
        return false;
    }
    // Depth counts folders below the destination. For entry "a/link", the target "../b" goes 1, 0,
    // 1 and passes; "../../b" goes 1, 0, -1 and is refused. The test runs after each part, so a
    // path that leaves and comes back in is refused too.
    int depth = 0;
    for (const auto& part : entry.parent_path() / target) {
        if (part == "..") {
            --depth;
        } else if (part != "." && !part.empty()) {
            ++depth;
        }
        if (depth < 0) {
            return false;
        }
    }
    return true;
}

UpdateError unpackError(UpdateErrorCode code, const std::string& what) {
    return UpdateError::of(code, what);
}

std::expected<void, UpdateError> checkEntry(archive_entry* entry) {
    const char* name = archive_entry_pathname(entry);
    if (!name || !staysInside(name)) {
        return std::unexpected(unpackError(UpdateErrorCode::unsafeEntry, name ? name : "(no name)"));
    }
    const auto type = archive_entry_filetype(entry);
    if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK) {
        return std::unexpected(unpackError(UpdateErrorCode::unsafeEntry, name));
    }
    // A hard link names its target from the archive's root, not from the link's own folder, so it
    // gets the same test as an entry name.
    if (const char* hard = archive_entry_hardlink(entry); hard && !staysInside(hard)) {
        return std::unexpected(unpackError(UpdateErrorCode::unsafeEntry, name));
    }
    if (type == AE_IFLNK) {
        const char* target = archive_entry_symlink(entry);
        if (!target || !linkStaysInside(name, target)) {
            return std::unexpected(unpackError(UpdateErrorCode::unsafeEntry, name));
        }
    }
    return {};
}

UpdateError writeFailure(int code, const std::string& name, const char* message) {
    // An exhausted quota counts as a full disk; every other code becomes a general unpack error.
    return unpackError(code == ENOSPC || code == EDQUOT ? UpdateErrorCode::diskFull : UpdateErrorCode::unpack,
                       name + ": " + (message ? message : ""));
}

UpdateError writeError(archive* writer, const char* name) {
    return writeFailure(archive_errno(writer), name, archive_error_string(writer));
}

// Negative: no limit besides the disk's own.
std::atomic<std::int64_t> spaceLeft = -1;

// Copies the current entry's data. The caller keeps the written total across entries, so the limit
// applies to the whole archive, not to each file.
std::expected<void, UpdateError> copyData(archive* reader, archive* writer, const char* name,
                                          std::int64_t& written) {
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    while (true) {
        int r = archive_read_data_block(reader, &block, &size, &offset);
        if (r == ARCHIVE_EOF) {
            return {};
        }
        if (r != ARCHIVE_OK) {
            return std::unexpected(unpackError(UpdateErrorCode::unpack, name));
        }
        written += static_cast<std::int64_t>(size);
        // Tested before the block is written. With a limit of 100000 and blocks of 65536, the
        // first passes and the second, at 131072, fails as diskFull. Reaching the limit exactly is
        // still allowed.
        if (const auto left = spaceLeft.load(); left >= 0 && written > left) {
            return std::unexpected(writeFailure(ENOSPC, name, std::strerror(ENOSPC)));
        }
        // Passing the offset on keeps gaps in sparse files where they belong.
        if (archive_write_data_block(writer, block, size, offset) != ARCHIVE_OK) {
            return std::unexpected(writeError(writer, name));
        }
    }
}

} // namespace

namespace ArchiveUnpacker {

std::expected<void, UpdateError> unpack(const fs::path& archivePath, const fs::path& into,
                                        const std::function<void(double)>& progress) {
    std::unique_ptr<archive, ReadFree> reader(archive_read_new());
    std::unique_ptr<archive, WriteFree> writer(archive_write_disk_new());
    archive_read_support_format_tar(reader.get());
    archive_read_support_filter_none(reader.get());
    archive_read_support_filter_gzip(reader.get());
    // libarchive's own guards as well: no "..", no writing through links. Names are made absolute
    // below the folder after they passed the checks, so absolute paths stay allowed here.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_PERM);
    std::error_code sizeError;
    const auto total = static_cast<double>(fs::file_size(archivePath, sizeError));
    if (archive_read_open_filename(reader.get(), archivePath.c_str(), 65536) != ARCHIVE_OK) {
        return std::unexpected(unpackError(UpdateErrorCode::unpack, archivePath.string()));
    }
    archive_entry* entry = nullptr;
    std::int64_t written = 0;
    while (true) {
        int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF) {
            break;
        }
        if (r != ARCHIVE_OK) {
            return std::unexpected(unpackError(
                UpdateErrorCode::unpack,
                archive_error_string(reader.get()) ? archive_error_string(reader.get()) : "header"));
        }
        // Has to run before the names are rewritten, since the check refuses absolute paths.
        if (auto safe = checkEntry(entry); !safe) {
            return safe;
        }
        // A copy, because setting the new pathname replaces the string the entry owns. Errors also
        // keep showing the archive's own name.
        const std::string name = archive_entry_pathname(entry);
        archive_entry_set_pathname(entry, (into / name).c_str());
        // Without the prefix, the target would be looked up from the working directory. Symbolic
        // link targets stay unchanged, as they resolve from the link's folder.
        if (const char* hard = archive_entry_hardlink(entry)) {
            archive_entry_set_hardlink(entry, (into / hard).c_str());
        }
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK) {
            return std::unexpected(writeError(writer.get(), name.c_str()));
        }
        if (archive_entry_size(entry) > 0) {
            if (auto copied = copyData(reader.get(), writer.get(), name.c_str(), written); !copied) {
                return copied;
            }
        }
        // Completes the entry on disk, so a failure that surfaces only now is still reported under
        // this entry's name.
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK) {
            return std::unexpected(writeError(writer.get(), name.c_str()));
        }
        if (progress && total > 0) {
            // Filter -1 counts the raw bytes taken from the archive file, before decompression,
            // which matches the file size: 2 MB read of 8 MB gives 0.25.
            progress(std::min(1.0, static_cast<double>(archive_filter_bytes(reader.get(), -1)) / total));
        }
    }
    return {};
}

// No value turns the limit off. The setting is shared by all unpack calls, and a running one picks
// it up at its next block.
void limitSpaceForTesting(std::optional<std::int64_t> bytes) {
    spaceLeft = bytes.value_or(-1);
}

} // namespace ArchiveUnpacker
} // namespace marlet::platform::update
