// libFuzzer over the capture file's chunk walk: the range it answers must lie inside the bytes, and
// the level measure and the cut must read only there.
#include "delivery/CaptureWAV.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    if (const auto range = marlet::CaptureWAV::dataRange(file)) {
        if (range->first > range->second || range->second > file.size()) {
            std::abort();
        }
    }
    (void)marlet::CaptureWAV::levels(file);
    if (const auto cut = marlet::CaptureWAV::trimmed(file, 0.5)) {
        if (cut->size() > file.size()) {
            std::abort();
        }
    }
    return 0;
}
