#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace marlet::tools::UpdateFeed {

// What one release adds to a feed folder.
struct Release {
    std::filesystem::path bundle;       // a built Marlet.app; its Info dictionary gives the version
    std::string privateKey;             // the raw 32-byte Ed25519 seed
    std::string baseURL;                // where the folder is served, ending in "/"
    std::filesystem::path out;          // the feed folder
    std::optional<std::string> channel; // none: the default channel
    std::string notes;                  // the item's description
    std::optional<std::string> notesFormat;
    std::string minimumSystemVersion;
};

// Writes the release's archive "<name>-<version>.tar" into the folder, adds its item to
// "feed.json" (in place of an item of the same version), signs the feed into "feed.json.sig" and
// writes "downloads/latest.json" naming the newest release of the default channel. Gives the version.
std::expected<std::string, std::string> publish(const Release& release);

// The private key file's form: the seed in base64 on one line.
std::expected<std::string, std::string> readPrivateKey(const std::filesystem::path& file);

} // namespace marlet::tools::UpdateFeed
