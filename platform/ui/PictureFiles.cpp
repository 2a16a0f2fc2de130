#include "platform/ui/PictureFiles.hpp"

#include "platform/runtime/Platform.hpp"

#include <cairo.h>
#include <filesystem>
#include <map>
#include <system_error>

namespace marlet::platform::ui {
namespace {

struct ReadPicture {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time;
    std::shared_ptr<const Bitmap> picture;
};

struct ReadPictures {
    std::map<std::string, ReadPicture> byPath;
};

std::map<std::string, ReadPicture>& readPictures() {
    return Platform::current().shared<ReadPictures>().byPath;
}

} // namespace

std::shared_ptr<const Bitmap> PictureFiles::read(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const std::filesystem::file_time_type time =
        error ? std::filesystem::file_time_type() : std::filesystem::last_write_time(path, error);
    auto& pictures = readPictures();
    if (error) {
        pictures.erase(path);
        return nullptr;
    }
    if (auto kept = pictures.find(path);
        kept != pictures.end() && kept->second.size == size && kept->second.time == time) {
        return kept->second.picture;
    }
    std::optional<Bitmap> pixels = Bitmap::readPng(path);
    if (!pixels) {
        pictures.erase(path);
        return nullptr;
    }
    auto picture = std::make_shared<const Bitmap>(std::move(*pixels));
    pictures[path] = {size, time, picture};
    return picture;
}

void PictureFiles::releaseUnheld() {
    std::erase_if(readPictures(), [](const auto& entry) {
        const std::shared_ptr<const Bitmap>& picture = entry.second.picture;
        // The map's own hold of the picture and the picture's of its surface.
        return picture.use_count() == 1 && cairo_surface_get_reference_count(picture->surface()) == 1;
    });
}

} // namespace marlet::platform::ui
