/*
 * Keeps decoded PNG files by path, each with the size and time the file had when its entry was
 * made. A read answers from an entry whose stamp still matches and otherwise decodes on the
 * calling thread; readAhead leaves an entry with a Decoding that a queue fills and a later read
 * waits for. The queue's task does not touch the map: it shares only the Decoding, under its
 * mutex.
 */
#include "platform/ui/PictureFiles.hpp"

#include "platform/foundation/HeapMemory.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Wait.hpp"

#include <cairo.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

namespace marlet::platform::ui {
namespace {

// A file's decoding on the pool, which the main thread takes once it is done.
struct Decoding {
    std::mutex mutex;
    Condition finished;
    bool done = false;
    std::optional<Bitmap> pixels;
};

struct ReadPicture {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
    std::shared_ptr<const Bitmap> picture;   // none while it is being decoded
    std::shared_ptr<Decoding> decoding;      // while it is
};

struct ReadPictures {
    std::map<std::string, ReadPicture> byPath;
    std::uint64_t decodedWhenRead = 0;
    // Where pictures are read ahead: a thread of its own, whose heap their pixels come from.
    std::unique_ptr<DispatchQueue> decoding;
};

ReadPictures& state() {
    return Platform::current().shared<ReadPictures>();
}

std::map<std::string, ReadPicture>& readPictures() {
    return state().byPath;
}

struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
};

std::optional<FileStamp> stampOf(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The time is asked for only when the size succeeded: a successful second call would clear the
    // first error.
    const std::filesystem::file_time_type time =
        error ? std::filesystem::file_time_type() : std::filesystem::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    return FileStamp{size, time};
}

// The picture the decoding gave, once it is done; none when the file held no PNG.
std::shared_ptr<const Bitmap> taken(Decoding& decoding) {
    std::unique_lock lock(decoding.mutex);
    decoding.finished.wait(lock, [&] { return decoding.done; });
    if (!decoding.pixels) {
        return nullptr;
    }
    // Moves the pixels out, so a decoding can be taken only once; read drops it right after.
    return std::make_shared<const Bitmap>(std::move(*decoding.pixels));
}

} // namespace

std::shared_ptr<const Bitmap> PictureFiles::read(const std::string& path) {
    const std::optional<FileStamp> stamp = stampOf(path);
    auto& pictures = readPictures();
    if (!stamp) {
        pictures.erase(path);
        return nullptr;
    }
    auto kept = pictures.find(path);
    if (kept != pictures.end() && kept->second.size == stamp->size && kept->second.time == stamp->time) {
        ReadPicture& entry = kept->second;
        if (entry.decoding) {
            entry.picture = taken(*entry.decoding);
            entry.decoding.reset();
        }
        if (entry.picture) {
            return entry.picture;
        }
        // The decoding gave no picture, so the entry goes and the next read tries the file itself.
        pictures.erase(kept);
        return nullptr;
    }
    // Counted before decoding, so a file that turns out to hold no PNG counts too, while a missing
    // one does not.
    ++state().decodedWhenRead;
    std::optional<Bitmap> pixels = Bitmap::readPng(path);
    if (!pixels) {
        pictures.erase(path);
        return nullptr;
    }
    auto picture = std::make_shared<const Bitmap>(std::move(*pixels));
    // Stores the stamp from before the decoding: if the file's size or time changed meanwhile, the
    // next read sees a mismatch and decodes again.
    pictures[path] = {stamp->size, stamp->time, picture, nullptr};
    return picture;
}

void PictureFiles::readAhead(const std::string& path) {
    const std::optional<FileStamp> stamp = stampOf(path);
    if (!stamp) {
        return;
    }
    auto& pictures = readPictures();
    if (auto kept = pictures.find(path);
        kept != pictures.end() && kept->second.size == stamp->size && kept->second.time == stamp->time) {
        return;
    }
    auto decoding = std::make_shared<Decoding>();
    pictures[path] = {stamp->size, stamp->time, nullptr, decoding};
    std::unique_ptr<DispatchQueue>& queue = state().decoding;
    if (!queue) {
        queue = std::make_unique<DispatchQueue>("com.marlet.pictures", QualityOfService::userInitiated);
    }
    // The task shares ownership of the decoding, so it can finish after the entry has been
    // replaced or released. The file is decoded before the lock is taken, which is then held only
    // to hand over the result.
    queue->async([decoding, path] {
        std::optional<Bitmap> pixels = Bitmap::readPng(path);
        const std::lock_guard lock(decoding->mutex);
        decoding->pixels = std::move(pixels);
        decoding->done = true;
        decoding->finished.notifyAll();
    });
}

void PictureFiles::releaseUnheld() {
    // Entries without a picture go too, among them decodings still running; a later read of such a
    // path decodes the file anew.
    std::erase_if(readPictures(), [](const auto& entry) {
        const std::shared_ptr<const Bitmap>& picture = entry.second.picture;
        // The map's own hold of the picture and the picture's of its surface.
        return !picture ||
               (picture.use_count() == 1 && cairo_surface_get_reference_count(picture->surface()) == 1);
    });
}

void PictureFiles::giveBackDecodingMemory() {
    if (const std::unique_ptr<DispatchQueue>& queue = state().decoding) {
        queue->async([] { HeapMemory::releaseOwnHeapTop(); });
    }
}

std::uint64_t PictureFiles::decodedWhenRead() {
    return state().decodedWhenRead;
}

} // namespace marlet::platform::ui
