// libFuzzer target over marlet_fst_open, marlet_fst_contains and marlet_fst_fuzzy.
//
// Input: one control byte, one query length byte, the query, then the file. When the control's low
// bit is set the file's checksum is made right before opening, so the node reader sees damage
// that the checksum would otherwise refuse. Run it with scripts/fuzz-wordforms.
#include "wordforms/AutomatonFormat.hpp"
#include "wordforms/Checksum.hpp"
#include "wordforms/marlet_fst.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// An in-memory file (a disk file rewritten for every input would make the fuzzer wait on the disk).
struct Scratch {
    int fd = ::memfd_create("wordforms-fuzz", MFD_CLOEXEC);
    std::string path = "/proc/self/fd/" + std::to_string(fd);
};

const Scratch& scratch() {
    static const Scratch file;
    if (file.fd < 0) {
        std::abort();
    }
    return file;
}

void writeFile(std::string bytes, bool seal) {
    using namespace marlet::fst;
    if (seal && bytes.size() >= format::headerSize) {
        auto* data = reinterpret_cast<unsigned char*>(bytes.data());
        format::writeLittleEndian(
            data + format::checksumOffset,
            fileChecksum({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}), 8);
    }
    if (::ftruncate(scratch().fd, 0) != 0 ||
        ::pwrite(scratch().fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    uint8_t control = data[0];
    size_t queryLength = std::min<size_t>(data[1], size - 2);
    const char* query = reinterpret_cast<const char*>(data + 2);
    writeFile(std::string(query + queryLength, reinterpret_cast<const char*>(data + size)), control & 1);

    marlet_fst* fst = marlet_fst_open(scratch().path.c_str());
    if (fst == nullptr) {
        return 0;
    }
    marlet_fst_len(fst);
    marlet_fst_contains(fst, query, queryLength);
    char out[64];
    size_t outSize = 1 + (control >> 2) % sizeof out;
    int32_t maxCount = static_cast<int8_t>(control) >> 4;
    marlet_fst_fuzzy(fst, query, queryLength, (control >> 1) & 1 ? 2 : 1, maxCount, out, outSize);
    marlet_fst_close(fst);
    return 0;
}
