/*
 * Writes tar archives through libarchive, one header for each entry in list order, followed by the
 * bytes of plain files. bundleEntries gives a ready list that writeTar can take as it is or after
 * a test has changed it.
 */
#include "tests/support/TarFixture.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

namespace marlet::testing {

namespace {

unsigned tarFileType(TarEntry::Kind kind) {
    switch (kind) {
    case TarEntry::Kind::folder:
        return AE_IFDIR;
    case TarEntry::Kind::symbolicLink:
        return AE_IFLNK;
    case TarEntry::Kind::characterDevice:
        return AE_IFCHR;
    case TarEntry::Kind::blockDevice:
        return AE_IFBLK;
    case TarEntry::Kind::fifo:
        return AE_IFIFO;
    case TarEntry::Kind::file:
    // A hard link is a regular file by type; the target that writeTar sets is what makes it a
    // link.
    case TarEntry::Kind::hardLink:
        return AE_IFREG;
    }
    return AE_IFREG;
}

} // namespace

void writeTar(const std::filesystem::path& file, const std::vector<TarEntry>& entries,
              TarCompression compression) {
    archive* out = archive_write_new();
    // Format and filter have to be chosen before the archive is opened.
    archive_write_set_format_pax_restricted(out);
    if (compression == TarCompression::gzip) {
        archive_write_add_filter_gzip(out);
    }
    archive_write_open_filename(out, file.c_str());
    for (const auto& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_filetype(entry, tarFileType(e.kind));
        archive_entry_set_perm(entry, e.kind == TarEntry::Kind::folder ? 0755 : 0644);
        if (e.kind == TarEntry::Kind::hardLink) {
            archive_entry_set_hardlink(entry, e.linkTarget.c_str());
        } else if (e.kind == TarEntry::Kind::symbolicLink) {
            archive_entry_set_symlink(entry, e.linkTarget.c_str());
        }
        // The header goes out ahead of the data, so the size set here must equal the bytes written
        // below. Contents given to another kind of entry are ignored.
        const bool hasData = e.kind == TarEntry::Kind::file;
        archive_entry_set_size(entry, static_cast<la_int64_t>(hasData ? e.contents.size() : 0));
        archive_write_header(out, entry);
        if (hasData) {
            archive_write_data(out, e.contents.data(), e.contents.size());
        }
        archive_entry_free(entry);
    }
    // Closing writes the end-of-archive marker and flushes the gzip filter.
    archive_write_close(out);
    archive_write_free(out);
}

std::vector<TarEntry> bundleEntries(const std::string& version) {
    using Kind = TarEntry::Kind;
    // version goes into the JSON unescaped, so it must hold no quote or backslash. Contents/MacOS
    // has no entry of its own, which leaves an extractor to make that folder. The Resources target
    // is relative to Marlet.app/Contents and so leads to Marlet.app/Contents/MacOS.
    return {{"Marlet.app", Kind::folder},
            {"Marlet.app/Contents", Kind::folder},
            {"Marlet.app/Contents/Info.json", Kind::file,
             R"({"CFBundleIdentifier":"com.marlet","CFBundleShortVersionString":")" + version + "\"}"},
            {"Marlet.app/Contents/MacOS/Marlet", Kind::file, "program " + version},
            {"Marlet.app/Contents/MacOS/current", Kind::symbolicLink, "", "Marlet"},
            {"Marlet.app/Contents/Resources", Kind::symbolicLink, "", "../Contents/MacOS"}};
}

} // namespace marlet::testing
