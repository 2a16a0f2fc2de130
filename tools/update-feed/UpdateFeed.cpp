/*
 * Packs a built app bundle into a tar archive and lists it in a signed JSON feed in one output
 * folder. publish drives the run: it takes the version from the bundle, has writeArchive pack the
 * tree, reads the archive back to hash and sign it, and merges the new item into the feed that
 * earlier runs left there. It then writes the feed, its signature and the file naming the latest
 * version. Failures it detects come back as text in the std::expected.
 */
#include "tools/update-feed/UpdateFeed.hpp"

#include "models/UpdateVersion.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/OwnFile.hpp"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace marlet::tools::UpdateFeed {

namespace {

namespace fs = std::filesystem;
using platform::Crypto;
using platform::Json;

struct WriterFree {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};

std::optional<std::string> readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool writeWhole(const fs::path& file, const std::string& bytes) {
    return platform::OwnFile::write(file, bytes).has_value();
}

// The bundle and everything in it, named from the bundle's folder, in a stable order; links are
// archived as links.
std::expected<void, std::string> writeArchive(const fs::path& bundle, const fs::path& file) {
    std::vector<fs::path> paths{bundle};
    for (const auto& entry : fs::recursive_directory_iterator(bundle)) {
        paths.push_back(entry.path());
    }
    // Directory iteration has no fixed order, so sorting makes the entry order repeatable. The
    // bundle stays first, outside the sorted range, and a folder sorts before its contents because
    // a path compares less than a longer path it begins.
    std::sort(paths.begin() + 1, paths.end());
    // Opened before the writer, which must be freed while the file is still open.
    auto opened = platform::OwnFile::open(file, platform::OwnFile::replaceContents);
    std::unique_ptr<archive, WriterFree> out(archive_write_new());
    archive_write_set_format_pax_restricted(out.get());
    if (!opened || archive_write_open_fd(out.get(), opened->get()) != ARCHIVE_OK) {
        return std::unexpected("cannot write " + file.string());
    }
    for (const auto& path : paths) {
        const auto status = fs::symlink_status(path);
        std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
        // With the bundle at build/Marlet.app, the path build/Marlet.app/Contents/Info.json is
        // stored as Marlet.app/Contents/Info.json. The bundle's own relative path is ".", which
        // lexically_normal folds away.
        archive_entry_set_pathname(
            entry.get(), (bundle.filename() / path.lexically_relative(bundle)).lexically_normal().c_str());
        std::string contents;
        if (fs::is_symlink(status)) {
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_symlink(entry.get(), fs::read_symlink(path).c_str());
        } else if (fs::is_directory(status)) {
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
        } else if (fs::is_regular_file(status)) {
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            auto bytes = readWhole(path);
            if (!bytes) {
                return std::unexpected("cannot read " + path.string());
            }
            contents = std::move(*bytes);
        } else {
            return std::unexpected("not a file, folder or link: " + path.string());
        }
        archive_entry_set_perm(entry.get(), static_cast<mode_t>(status.permissions() & fs::perms::mask));
        // The header records the size, so it must be set before archive_write_header. Folders and
        // links leave contents empty, which gives size 0 and no data call.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(contents.size()));
        if (archive_write_header(out.get(), entry.get()) != ARCHIVE_OK ||
            (!contents.empty() && archive_write_data(out.get(), contents.data(), contents.size()) < 0)) {
            return std::unexpected(std::string(archive_error_string(out.get())
                                                   ? archive_error_string(out.get())
                                                   : "cannot archive") +
                                   ": " + path.string());
        }
    }
    // Closing writes the end of the archive and can fail. The deleter drops the result of
    // archive_write_free, so this explicit close is what lets the caller learn of it.
    if (archive_write_close(out.get()) != ARCHIVE_OK) {
        return std::unexpected("cannot finish " + file.string());
    }
    return {};
}

} // namespace

std::expected<std::string, std::string> readPrivateKey(const fs::path& file) {
    auto text = readWhole(file);
    if (!text) {
        return std::unexpected("cannot read " + file.string());
    }
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) {
        text->pop_back();
    }
    auto key = Crypto::base64Decode(*text);
    if (!key || key->size() != Crypto::ed25519KeySize) {
        return std::unexpected(file.string() + " holds no Ed25519 key");
    }
    return *key;
}

std::expected<std::string, std::string> publish(const Release& release) {
    auto bundle = platform::Bundle::open(release.bundle);
    auto version =
        bundle ? platform::jsonString(bundle->infoDictionary(), "CFBundleShortVersionString") : std::nullopt;
    if (!version || version->empty()) {
        return std::unexpected(release.bundle.string() + " carries no version");
    }
    // Checked before anything is created, so a refusal leaves the output folder untouched. The
    // final slash is needed because the archive name is appended directly to the address.
    if (!release.baseURL.starts_with("https://") || !release.baseURL.ends_with("/")) {
        return std::unexpected("the base address must be https and end in /");
    }
    std::error_code error;
    fs::create_directories(release.out / "downloads", error);
    const auto archiveName = release.bundle.stem().string() + "-" + *version + ".tar";
    if (auto written = writeArchive(release.bundle, release.out / archiveName); !written) {
        return std::unexpected(written.error());
    }
    // Length, hash and signature are computed from the stored file. The signature covers the raw
    // SHA-256 digest, not the archive itself, so a verifier must hash first.
    const auto bytes = readWhole(release.out / archiveName).value_or("");
    auto signature = Crypto::ed25519Sign(release.privateKey, Crypto::sha256(bytes));
    if (!signature) {
        return std::unexpected("the private key is not an Ed25519 key");
    }
    Json item{{"version", *version},
              {"displayVersion", *version},
              {"url", release.baseURL + archiveName},
              {"length", bytes.size()},
              {"sha256", Crypto::sha256Hex(bytes)},
              {"signature", Crypto::base64Encode(*signature)},
              {"description", release.notes}};
    // Without a channel the member is left out, not stored as null: the search for the latest
    // release below tests its mere presence.
    if (release.channel) {
        item["channel"] = *release.channel;
    }
    if (release.notesFormat) {
        item["descriptionFormat"] = *release.notesFormat;
    }
    if (!release.minimumSystemVersion.empty()) {
        item["minimumSystemVersion"] = release.minimumSystemVersion;
    }

    const auto feedFile = release.out / "feed.json";
    Json items = Json::array();
    if (fs::exists(feedFile)) {
        auto feed = platform::parseJson(readWhole(feedFile).value_or(""));
        // is_object comes before the lookup by key. No feed file has been written yet, so a
        // refusal keeps the existing one as it was, though the new archive is already in the
        // folder.
        if (!feed || !feed->is_object() || !(*feed)["items"].is_array()) {
            return std::unexpected(feedFile.string() + " is not a feed");
        }
        for (const auto& other : (*feed)["items"]) {
            // Dropping the same version and appending the new item moves a republished release to
            // the end: 1.3, 1.4-beta, 1.10 becomes 1.4-beta, 1.10, 1.3.
            if (platform::jsonString(other, "version") != *version) {
                items.push_back(other);
            }
        }
    }
    items.push_back(item);
    // The signature covers these exact bytes, so this same string must be what goes into
    // feed.json.
    const auto body = platform::dumpJson(Json{{"items", items}});
    auto feedSignature = Crypto::ed25519Sign(release.privateKey, body);
    // The newest release without a channel is what the daily check announces.
    std::optional<std::string> latest;
    for (const auto& entry : items) {
        auto entryVersion = platform::jsonString(entry, "version");
        auto parsed = entryVersion ? UpdateVersion::parse(*entryVersion) : std::nullopt;
        // Versions decide, not positions: with 1.10 ahead of a republished 1.3, latest stays 1.10.
        // Entries whose version does not parse are passed over, and so are prereleases, even
        // without a channel.
        if (parsed && !parsed->prerelease && !entry.contains("channel") &&
            (!latest || UpdateVersion::isNewer(*entryVersion, *latest))) {
            latest = entryVersion;
        }
    }
    if (!writeWhole(feedFile, body) ||
        !writeWhole(release.out / "feed.json.sig", Crypto::base64Encode(*feedSignature)) ||
        (latest && !writeWhole(release.out / "downloads/latest.json",
                               platform::dumpJson(Json{{"version", *latest}})))) {
        return std::unexpected("cannot write the feed into " + release.out.string());
    }
    return *version;
}

} // namespace marlet::tools::UpdateFeed
