// compare-pictures BEFORE AFTER [--tolerance N] [--skip NAME]... [--marked DIR]: compares every PNG of
// BEFORE with the file of the same name in AFTER, pixel by pixel, and prints for each that differs the
// largest difference of a channel (0 to 255, premultiplied as drawn), how many pixels differ and the
// box around them; then how many were compared and the largest difference of all. With --marked, each
// picture that differs is written to DIR as AFTER's, faded, with the differing pixels in magenta.
// Exits 1 when a picture is missing, of another size or differs by more than the tolerance (0: none
// may differ).
#include "platform/ui/Bitmap.hpp"
#include "tools/common/ProgramUsage.hpp"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace marlet;

namespace {

struct Difference {
    int largest = 0;
    long pixels = 0;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // the box around the pixels that differ
};

Difference differenceOf(const platform::ui::Bitmap& a, const platform::ui::Bitmap& b) {
    cairo_surface_flush(a.surface());
    cairo_surface_flush(b.surface());
    const int strideA = cairo_image_surface_get_stride(a.surface());
    const int strideB = cairo_image_surface_get_stride(b.surface());
    const std::uint8_t* rowsA = cairo_image_surface_get_data(a.surface());
    const std::uint8_t* rowsB = cairo_image_surface_get_data(b.surface());
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        const std::uint8_t* pa = rowsA + static_cast<std::ptrdiff_t>(y) * strideA;
        const std::uint8_t* pb = rowsB + static_cast<std::ptrdiff_t>(y) * strideB;
        for (int x = 0; x < a.width(); ++x) {
            int most = 0;
            for (int c = 0; c < 4; ++c) {
                most = std::max(most, std::abs(int{pa[4 * x + c]} - int{pb[4 * x + c]}));
            }
            if (most > 0) {
                d.x0 = d.pixels == 0 ? x : std::min(d.x0, x);
                d.y0 = d.pixels == 0 ? y : d.y0;
                d.x1 = std::max(d.x1, x);
                d.y1 = y;
                ++d.pixels;
                d.largest = std::max(d.largest, most);
            }
        }
    }
    return d;
}

// `after` faded to a fifth, with every pixel that differs from `before` in magenta.
void writeMarked(const platform::ui::Bitmap& before, const platform::ui::Bitmap& after,
                 const std::string& path) {
    platform::ui::Bitmap marked = after.copy();
    cairo_surface_flush(before.surface());
    const int stride = cairo_image_surface_get_stride(marked.surface());
    const int strideBefore = cairo_image_surface_get_stride(before.surface());
    std::uint8_t* rows = cairo_image_surface_get_data(marked.surface());
    const std::uint8_t* rowsBefore = cairo_image_surface_get_data(before.surface());
    for (int y = 0; y < marked.height(); ++y) {
        auto* p = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * stride);
        const auto* q = reinterpret_cast<const std::uint32_t*>(rowsBefore +
                                                               static_cast<std::ptrdiff_t>(y) * strideBefore);
        for (int x = 0; x < marked.width(); ++x) {
            if (p[x] != q[x]) {
                p[x] = 0xFFFF00FF;
            } else {
                const std::uint32_t c = p[x];
                const std::uint32_t faded = 0xFF000000 | ((((c >> 16) & 0xFF) / 5 + 204) << 16) |
                                            ((((c >> 8) & 0xFF) / 5 + 204) << 8) | ((c & 0xFF) / 5 + 204);
                p[x] = faded;
            }
        }
    }
    cairo_surface_mark_dirty(marked.surface());
    if (!marked.writePng(path)) {
        std::fprintf(stderr, "compare-pictures: cannot write %s\n", path.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    const tools::ProgramUsage usage(
        "usage: compare-pictures BEFORE AFTER [--tolerance N] [--skip NAME]... [--marked DIR]\n"
        "Compares every PNG of the folder BEFORE with the one of the same name in AFTER, pixel by pixel,\n"
        "and names each that differs with its largest channel difference (0 to 255) and how many pixels\n"
        "differ. Exits 1 when one is missing, of another size, or differs by more than N (default 0).\n"
        "--skip NAME leaves out NAME.png; --marked DIR writes each that differs there, its differing\n"
        "pixels in magenta.\n");
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    std::vector<std::string> folders;
    std::set<std::string> skipped;
    int tolerance = 0;
    std::string marked;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--tolerance" || argument == "--skip" || argument == "--marked") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (argument == "--marked") {
                marked = value;
            } else if (argument == "--skip") {
                skipped.insert(value + ".png");
            } else {
                char* end = nullptr;
                const long parsed = std::strtol(value.c_str(), &end, 10);
                if (value.empty() || *end != '\0' || parsed < 0 || parsed > 255) {
                    return usage.refuse();
                }
                tolerance = static_cast<int>(parsed);
            }
        } else if (tools::ProgramUsage::isOption(argument)) {
            return usage.refuse();
        } else {
            folders.push_back(argument);
        }
    }
    if (folders.size() != 2) {
        return usage.refuse();
    }
    std::vector<std::filesystem::path> pictures;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folders[0], error)) {
        if (entry.path().extension() == ".png" && !skipped.contains(entry.path().filename().string())) {
            pictures.push_back(entry.path());
        }
    }
    if (error) {
        std::fprintf(stderr, "compare-pictures: cannot read %s\n", folders[0].c_str());
        return 1;
    }
    std::sort(pictures.begin(), pictures.end());
    int failed = 0, differing = 0, equal = 0, largest = 0;
    for (const std::filesystem::path& before : pictures) {
        const std::string name = before.filename().string();
        const std::filesystem::path after = std::filesystem::path(folders[1]) / name;
        const auto a = platform::ui::Bitmap::readPng(before.string());
        const auto b = platform::ui::Bitmap::readPng(after.string());
        if (!a || !b) {
            std::printf("%s: %s\n", name.c_str(), !a ? "unreadable before" : "missing or unreadable after");
            ++failed;
            continue;
        }
        if (a->width() != b->width() || a->height() != b->height()) {
            std::printf("%s: %dx%d before, %dx%d after\n", name.c_str(), a->width(), a->height(), b->width(),
                        b->height());
            ++failed;
            continue;
        }
        const Difference d = differenceOf(*a, *b);
        equal += d.pixels == 0 ? 1 : 0;
        if (d.pixels > 0) {
            ++differing;
            largest = std::max(largest, d.largest);
            std::printf("%s: largest difference %d, %ld pixels of %ld, within (%d, %d)-(%d, %d)\n",
                        name.c_str(), d.largest, d.pixels, static_cast<long>(a->width()) * a->height(), d.x0,
                        d.y0, d.x1 + 1, d.y1 + 1);
            if (!marked.empty()) {
                std::filesystem::create_directories(marked, error);
                writeMarked(*a, *b, (std::filesystem::path(marked) / name).string());
            }
            failed += d.largest > tolerance ? 1 : 0;
        }
    }
    std::printf(
        "%zu pictures compared, %d equal, %d differing, largest difference %d (tolerance %d), %d failed\n",
        pictures.size(), equal, differing, largest, tolerance, failed);
    return failed > 0 ? 1 : 0;
}
