#include "audio/AudioDuckingLeaseStore.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/SettledRead.hpp"

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::Files;

int systemRename(const fs::path& source, const fs::path& destination) {
    auto moved = Files::rename(source, destination);
    return moved ? 0 : moved.error().code;
}

// The temporary file was made exclusively at 0600; the mode is set again and read back, so that a file
// others may read is never renamed into place.
bool isPrivate(const fs::path& temporary) {
    if (!Files::setMode(temporary, Files::privateFileMode)) {
        return false;
    }
    auto mode = Files::mode(temporary);
    return mode && (*mode & 077) == 0;
}

} // namespace

fs::path AudioDuckingLeaseStore::standardFileURL() {
    return Files::home() / "Library/Application Support/Marlet/AudioDucking/lease.json";
}

AudioDuckingLeaseStore AudioDuckingLeaseStore::standard() {
    return at(standardFileURL());
}

AudioDuckingLeaseStore AudioDuckingLeaseStore::at(fs::path fileURL) {
    return {std::move(fileURL), systemRename, [](const fs::path& path) {
                // A lease another copy is still writing is no invalid one.
                return platform::SettledRead::read(path, maximumFileBytes, [](std::string_view read) {
                    auto lease = AudioDuckingLease::decode(read);
                    return lease && lease->isValid();
                });
            }};
}

AudioDuckingLeaseRead AudioDuckingLeaseStore::read() const {
    using Kind = AudioDuckingLeaseRead::Kind;
    auto bytes = dataLoader(fileURL);
    if (!bytes) {
        return {bytes.error().isNotFound() ? Kind::missing : Kind::unavailable, std::nullopt};
    }
    auto lease = AudioDuckingLease::decode(*bytes);
    if (!lease || !lease->isValid()) {
        return {Kind::invalid, std::nullopt};
    }
    return {Kind::value, std::move(lease)};
}

bool AudioDuckingLeaseStore::write(const AudioDuckingLease& lease) const {
    if (!lease.isValid()) {
        return false;
    }
    const std::string bytes = lease.encoded();
    const fs::path folder = fileURL.parent_path();
    if (!Files::createPrivateFolder(folder, Files::ExistingFolder::tightenMode)) {
        return false;
    }
    const fs::path temporary = folder / (".lease-" + platform::Crypto::uuidString() + ".tmp");
    if (!Files::createPrivate(temporary, bytes)) {
        return false;
    }
    if (!isPrivate(temporary) || !Files::syncFile(temporary) || atomicRename(temporary, fileURL) != 0) {
        (void)Files::remove(temporary);
        return false;
    }
    (void)Files::syncFolder(folder);
    (void)Files::remove(temporary); // a rename that reported success without moving the file
    return true;
}

void AudioDuckingLeaseStore::remove() const {
    (void)Files::remove(fileURL);
}

platform::FileResult<fs::path> AudioDuckingLeaseStore::setAside() const {
    return Files::setAside(fileURL);
}

} // namespace marlet
