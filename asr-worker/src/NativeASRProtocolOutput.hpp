#pragma once

#include <string_view>

namespace marlet {

// The writable end of the protocol descriptor; closed when released. A failed write is dropped.
class NativeASRProtocolOutput {
public:
    explicit NativeASRProtocolOutput(int fd) : fd_(fd) {}
    ~NativeASRProtocolOutput();
    NativeASRProtocolOutput(const NativeASRProtocolOutput&) = delete;
    NativeASRProtocolOutput& operator=(const NativeASRProtocolOutput&) = delete;

    // Writes all bytes; false when the descriptor refused them (a closed pipe included).
    bool write(std::string_view bytes);

private:
    int fd_;
};

} // namespace marlet
