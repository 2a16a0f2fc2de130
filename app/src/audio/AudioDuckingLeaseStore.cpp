#include "audio/AudioDuckingLeaseStore.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/OffMainThread.hpp"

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

struct LeaseQueue {
    platform::DispatchQueue queue{"com.marlet.audio-ducking.lease",
                                  platform::QualityOfService::userInteractive};
};

// The lease's file work runs on a queue of its own: asked on the main thread, which moves the volume
// only once it knows the lease is on disk, the main thread waits for it.
template <class Work> auto offMain(Work work) -> decltype(work()) {
    return platform::offMainThread(
        []() -> platform::DispatchQueue& { return platform::Platform::current().shared<LeaseQueue>().queue; },
        work);
}

} // namespace

fs::path AudioDuckingLeaseStore::standardFileURL() {
    return Files::home() / "Library/Application Support/Marlet/AudioDucking/lease.json";
}

AudioDuckingLeaseStore AudioDuckingLeaseStore::standard() {
    return at(standardFileURL());
}

AudioDuckingLeaseStore AudioDuckingLeaseStore::at(fs::path fileURL) {
    // A lease another copy is still writing is no invalid one: it is unavailable until it settles,
    // and one that settles invalid is left for the recovery to set aside.
    auto lease = std::make_shared<platform::SettledRead>(
        platform::SettledRead::Options{fileURL, maximumFileBytes,
                                       [](std::string_view read) {
                                           auto decoded = AudioDuckingLease::decode(read);
                                           return decoded && decoded->isValid();
                                       },
                                       Files::Accept::anyFile, false, false});
    return {std::move(fileURL), systemRename,
            [lease](const fs::path& path) -> platform::FileResult<std::string> {
                using Kind = platform::SettledRead::Found::Kind;
                auto found = lease->read();
                switch (found.kind) {
                case Kind::decoded:
                case Kind::undecodable:
                    return std::move(found.text);
                case Kind::unreadable:
                    return std::unexpected(*found.error);
                case Kind::missing:
                    return std::unexpected(platform::FileError{ENOENT, path, "read"});
                case Kind::unsettled:
                    // Watched, so that a later read knows once it stayed as it is.
                    (void)lease->whenSettled([](const platform::SettledRead::Found&) {});
                    break;
                case Kind::setAside:
                    break;
                }
                return std::unexpected(platform::FileError{EAGAIN, path, "read"});
            }};
}

AudioDuckingLeaseRead AudioDuckingLeaseStore::read() const {
    using Kind = AudioDuckingLeaseRead::Kind;
    auto bytes = offMain([this] { return dataLoader(fileURL); });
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
    return offMain([this, bytes = lease.encoded()] { return writeBytes(bytes); });
}

bool AudioDuckingLeaseStore::writeBytes(const std::string& bytes) const {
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
    offMain([this] { (void)Files::remove(fileURL); });
}

platform::FileResult<fs::path> AudioDuckingLeaseStore::setAside() const {
    return offMain([this] { return Files::setAside(fileURL); });
}

} // namespace marlet
