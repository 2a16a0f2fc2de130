/*
 * Wraps a Cairo image surface as a movable pixel image, with PNG reading and writing, raw pixel
 * import and comparison. Each Bitmap owns one reference to its surface: copy makes new memory,
 * while shared adds a reference to the same memory. Code that touches pixels directly flushes the
 * surface first, so that pending drawing has landed, and marks it dirty after writing, so that
 * Cairo drops anything it cached.
 */
#include "platform/ui/Bitmap.hpp"

#include "platform/foundation/OwnFile.hpp"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace marlet::platform::ui {

cairo_surface_t* copyOfImage(cairo_surface_t* image) {
    static cairo_user_data_key_t pixelsKey;
    cairo_surface_flush(image);
    const int stride = cairo_image_surface_get_stride(image);
    const int height = cairo_image_surface_get_height(image);
    const std::size_t bytes =
        static_cast<std::size_t>(stride) * static_cast<std::size_t>(std::max(height, 0));
    auto* pixels = static_cast<unsigned char*>(std::malloc(std::max<std::size_t>(bytes, 1)));
    std::memcpy(pixels, cairo_image_surface_get_data(image), bytes);
    cairo_surface_t* copy = cairo_image_surface_create_for_data(
        pixels, cairo_image_surface_get_format(image), cairo_image_surface_get_width(image), height, stride);
    // Cairo does not own memory passed in this way, so the buffer is attached as user data and
    // freed with the surface's last reference. Only the key's address matters, which is why it is
    // static.
    cairo_surface_set_user_data(copy, &pixelsKey, pixels, std::free);
    double scaleX = 1, scaleY = 1;
    // A surface made from raw data starts at scale 1, so the scale has to be carried over by hand.
    cairo_surface_get_device_scale(image, &scaleX, &scaleY);
    cairo_surface_set_device_scale(copy, scaleX, scaleY);
    return copy;
}

void clearImage(cairo_surface_t* image) {
    cairo_t* cr = cairo_create(image);
    // Under the default operator, painting something transparent would leave the old pixels in
    // place; CLEAR erases them.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
}

Bitmap::Bitmap(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

std::optional<Bitmap> Bitmap::readPng(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports failure through an error surface, not a null pointer, and that surface is
    // released like any other.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    return Bitmap(surface);
}

std::optional<Bitmap> Bitmap::fromPngData(const std::string& bytes) {
    struct Reader {
        const std::string& bytes;
        std::size_t at = 0;
    } reader{bytes};
    // Cairo asks for the bytes in pieces and needs each piece whole, so a short remainder is an
    // error. The position never passes the end, which keeps the unsigned subtraction from
    // wrapping.
    auto read = [](void* closure, unsigned char* data, unsigned int length) {
        auto& r = *static_cast<Reader*>(closure);
        if (r.bytes.size() - r.at < length) {
            return CAIRO_STATUS_READ_ERROR;
        }
        std::memcpy(data, r.bytes.data() + r.at, length);
        r.at += length;
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(read, &reader);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    return Bitmap(surface);
}

std::optional<Bitmap> Bitmap::fromPremultipliedBgra(int width, int height,
                                                    const std::vector<std::uint8_t>& bgra) {
    // The cast comes first so that the product is computed in size_t, not int. A 2 by 3 image
    // needs exactly 24 bytes.
    if (width < 1 || height < 1 || bgra.size() != static_cast<std::size_t>(width) * height * 4) {
        return std::nullopt;
    }
    Bitmap bitmap(width, height);
    cairo_surface_flush(bitmap.surface_);
    unsigned char* data = cairo_image_surface_get_data(bitmap.surface_);
    const int stride = cairo_image_surface_get_stride(bitmap.surface_);
    for (int y = 0; y < height; ++y) {
        // Cairo keeps a pixel as one native 32-bit word of a, r, g, b from the top byte down.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // Source rows are packed without gaps, while the surface's rows are a stride apart, so
            // the two are indexed separately.
            const std::uint8_t* p = &bgra[(static_cast<std::size_t>(y) * width + x) * 4];
            // Shifting builds the word by value, whatever the machine's byte order: the bytes
            // 0x10, 0x20, 0x30, 0xFF become 0xFF302010.
            row[x] = std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
        }
    }
    cairo_surface_mark_dirty(bitmap.surface_);
    return bitmap;
}

Bitmap::~Bitmap() {
    // A moved-from bitmap holds null and has no reference to give back.
    if (surface_) {
        cairo_surface_destroy(surface_);
    }
}

std::size_t bytesOfImage(cairo_surface_t* image) {
    return static_cast<std::size_t>(cairo_image_surface_get_stride(image)) *
           static_cast<std::size_t>(cairo_image_surface_get_height(image));
}

Bitmap Bitmap::copy() const {
    return Bitmap(copyOfImage(surface_));
}

// Drawing into either bitmap shows in both; use copy for pixels that must stay independent.
Bitmap Bitmap::shared() const {
    return Bitmap(cairo_surface_reference(surface_));
}

bool Bitmap::isShared() const {
    return cairo_surface_get_reference_count(surface_) > 1;
}

Bitmap::Bitmap(Bitmap&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

// The old surface passes to the other bitmap, whose destructor releases it.
Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    std::swap(surface_, other.surface_);
    return *this;
}

int Bitmap::width() const {
    return cairo_image_surface_get_width(surface_);
}

int Bitmap::height() const {
    return cairo_image_surface_get_height(surface_);
}

Rgba Bitmap::pixel(int x, int y) const {
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t argb;
    std::memcpy(&argb, row + 4 * x, 4);
    double a = ((argb >> 24) & 0xFF) / 255.0;
    // Nothing can be recovered from a fully transparent pixel, and the division below would be by
    // zero.
    if (a == 0) {
        return {};
    }
    // Undoes the premultiplication: a stored 0x80800000 has red and alpha both 128/255, which
    // gives a straight red of 1.
    auto channel = [&](int shift) { return ((argb >> shift) & 0xFF) / 255.0 / a; };
    return {channel(16), channel(8), channel(0), a};
}

bool Bitmap::operator==(const Bitmap& other) const {
    cairo_surface_flush(surface_);
    cairo_surface_flush(other.surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // Sizes and strides are compared first, so that one memcmp over stride times height stays
    // inside both buffers.
    return width() == other.width() && height() == other.height() &&
           stride == cairo_image_surface_get_stride(other.surface_) &&
           std::memcmp(cairo_image_surface_get_data(surface_), cairo_image_surface_get_data(other.surface_),
                       static_cast<std::size_t>(stride) * static_cast<std::size_t>(height())) == 0;
}

bool Bitmap::writePng(const std::string& path) const {
    // The PNG is encoded in memory first, so a failed encoding never reaches the file.
    auto bytes = pngData();
    return bytes && OwnFile::write(path, *bytes).has_value();
}

std::optional<std::string> Bitmap::pngData() const {
    std::string bytes;
    // Cairo delivers the PNG in pieces, in order; the closure pointer carries the string, as a C
    // callback cannot capture it.
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface_, append, &bytes) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace marlet::platform::ui
