#pragma once

#include "NativeASRBackend.hpp"
#include "NativeASRParakeetWindows.hpp"

namespace marlet {

// The streaming stream of a dictation session, on the model handle's own library stream.
class NativeASRParakeetStream final : public NativeASRStream {
public:
    explicit NativeASRParakeetStream(NativeASRParakeetBridge bridge);
    ~NativeASRParakeetStream() override { close(); }

    std::optional<NativeASRBackendResult> push(std::span<const float> samples) override;
    std::optional<NativeASRBackendResult> finish() override;
    void close() noexcept override;

private:
    NativeASRParakeetWindows windows_;
    bool finished_ = false;
    bool closed_ = false;
};

// A draft stream on a library stream of its own.
class NativeASRParakeetDraftStream final : public NativeASRStream {
public:
    explicit NativeASRParakeetDraftStream(NativeASRParakeetBridge bridge);
    ~NativeASRParakeetDraftStream() override { close(); }

    std::optional<NativeASRBackendResult> push(std::span<const float> samples) override;
    std::optional<NativeASRBackendResult> finish() override { return std::nullopt; }
    void close() noexcept override;

private:
    NativeASRParakeetWindows windows_;
    bool closed_ = false;
};

} // namespace marlet
