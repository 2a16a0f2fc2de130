#include "platform/ui/render/SizedPictures.hpp"

#include "platform/ui/Bitmap.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <mutex>

namespace marlet::platform::ui {
namespace {

// A number of its own for each picture, for as long as it lives: a picture's pixels never change once
// it is drawn (a picture that changes is drawn from a new one), and a picture made later at the same
// address takes another number.
std::uint64_t numberOf(cairo_surface_t* picture) {
    static cairo_user_data_key_t key;
    static std::mutex numbering;
    static std::uint64_t next = 1;
    const std::lock_guard<std::mutex> lock(numbering);
    if (const auto* number = static_cast<const std::uint64_t*>(cairo_surface_get_user_data(picture, &key))) {
        return *number;
    }
    auto* number = new std::uint64_t(next++);
    if (cairo_surface_set_user_data(picture, &key, number, [](void* n) {
            delete static_cast<std::uint64_t*>(n);
        }) != CAIRO_STATUS_SUCCESS) {
        delete number;
        return 0;
    }
    return *number;
}

// How far past the picture's edges on the device its filter can spread, in device pixels.
constexpr int spread = 2;
// The places within a pixel told apart: the rasteriser's own step.
constexpr double phaseSteps = 65536;

} // namespace

struct SizedPictures::Kept {
    std::uint64_t picture;
    double scaleX, scaleY;
    long long phaseX, phaseY;
    cairo_surface_t* image; // its top-left pixel `spread` pixels left of and above the picture's
};

SizedPictures& SizedPictures::current() {
    thread_local SizedPictures pictures;
    return pictures;
}

SizedPictures::~SizedPictures() {
    clear();
}

void SizedPictures::clear() {
    for (Kept& kept : kept_) {
        cairo_surface_destroy(kept.image);
    }
    kept_.clear();
    bytes_ = 0;
}

bool SizedPictures::paint(cairo_t* cr, cairo_surface_t* picture) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 ||
        cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE) {
        return false;
    }
    if (m.xx == 1 && m.yy == 1 && m.x0 == std::floor(m.x0) && m.y0 == std::floor(m.y0)) {
        return false; // drawn pixel for pixel
    }
    const std::uint64_t number = numberOf(picture);
    if (number == 0) {
        return false;
    }
    const double x = std::floor(m.x0) - spread, y = std::floor(m.y0) - spread;
    const long long phaseX = std::llround((m.x0 - std::floor(m.x0)) * phaseSteps);
    const long long phaseY = std::llround((m.y0 - std::floor(m.y0)) * phaseSteps);
    auto found = std::ranges::find_if(kept_, [&](const Kept& k) {
        return k.picture == number && k.scaleX == m.xx && k.scaleY == m.yy && k.phaseX == phaseX &&
               k.phaseY == phaseY;
    });
    if (found != kept_.end()) {
        kept_.splice(kept_.begin(), kept_, found);
    } else {
        const int width =
            static_cast<int>(std::ceil(m.x0 - x + cairo_image_surface_get_width(picture) * m.xx) + spread);
        const int height =
            static_cast<int>(std::ceil(m.y0 - y + cairo_image_surface_get_height(picture) * m.yy) + spread);
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* c = cairo_create(image);
        cairo_matrix_t local = m;
        local.x0 -= x;
        local.y0 -= y;
        cairo_set_matrix(c, &local);
        cairo_set_source_surface(c, picture, 0, 0);
        cairo_paint(c);
        cairo_destroy(c);
        cairo_surface_flush(image);
        ++made_;
        bytes_ += bytesOfImage(image);
        kept_.push_front({number, m.xx, m.yy, phaseX, phaseY, image});
        while (bytes_ > mostBytes && kept_.size() > 1) {
            bytes_ -= bytesOfImage(kept_.back().image);
            cairo_surface_destroy(kept_.back().image);
            kept_.pop_back();
        }
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, kept_.front().image, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

} // namespace marlet::platform::ui
