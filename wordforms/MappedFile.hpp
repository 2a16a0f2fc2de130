#pragma once

#include <cstddef>
#include <span>
#include <variant>

namespace marlet::fst {

// A whole regular file mapped read-only; the descriptor is closed once the mapping stands.
class MappedFile {
public:
    enum class Stage { open, map };
    struct Failure {
        Stage stage;
        int error; // errno
    };

    static std::variant<MappedFile, Failure> open(const char* path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // Stays at the same address for the life of the mapping, moves included.
    std::span<const unsigned char> bytes() const { return {data_, size_}; }

private:
    MappedFile(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace marlet::fst
