#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace marlet {

// A running SHA-256 over the PCM bytes a session feeds; the hex of a copy can be taken at any point.
class NativeASRDigest {
public:
    NativeASRDigest();
    ~NativeASRDigest();
    NativeASRDigest(NativeASRDigest&&) noexcept;
    NativeASRDigest& operator=(NativeASRDigest&&) noexcept;

    void update(std::string_view bytes);
    // 64 lower-case hexadecimal digits of the bytes so far; the running state goes on unchanged.
    std::string hexDigest() const;

    static std::string hexDigest(std::string_view bytes);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace marlet
