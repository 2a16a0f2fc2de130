#pragma once

#include "NativeASRBackend.hpp"
#include "NativeASRDynamicLibrary.hpp"
#include "marlet_tdt.h"

#include <memory>

namespace marlet {

// The "parakeet" engine over libmarlet_parakeet_stateful: the dictation stream on the model
// handle's own stream (one at a time), draft streams and stretch decoding on library streams.
class NativeASRParakeetBackend final : public NativeASRBackend,
                                       public NativeASRDraftDecoding,
                                       public NativeASRStretchDecoding,
                                       public std::enable_shared_from_this<NativeASRParakeetBackend> {
public:
    // The six stream functions, present only when the library exports all of them.
    struct StreamCalls {
        decltype(&marlet_tdt_stream_create) create;
        decltype(&marlet_tdt_stream_destroy) destroy;
        decltype(&marlet_tdt_stream_reset) reset;
        decltype(&marlet_tdt_stream_step) step;
        decltype(&marlet_tdt_stream_word_count) wordCount;
        decltype(&marlet_tdt_stream_word) word;
    };

    static std::shared_ptr<NativeASRParakeetBackend> load(const std::string& libraryPath,
                                                          const std::string& modelPath);
    ~NativeASRParakeetBackend() override;

    const std::set<std::string>& supportedLanguages() const override;
    void warmUp() override;
    std::unique_ptr<NativeASRStream> makeStream(const std::string& language) override;
    std::unique_ptr<NativeASRStream> makeDraftStream() override;
    Stretch decodeStretch(std::span<const float> samples) override;

    // Public for make_shared; use load().
    explicit NativeASRParakeetBackend(std::unique_ptr<NativeASRDynamicLibrary> library);

private:
    std::unique_ptr<NativeASRDynamicLibrary> library_;
    decltype(&marlet_tdt_reset) resetFunction_ = nullptr;
    decltype(&marlet_tdt_step) stepFunction_ = nullptr;
    decltype(&marlet_tdt_destroy) destroyFunction_ = nullptr;
    marlet_tdt_handle* handle_ = nullptr;
    bool active_ = false;
    std::optional<StreamCalls> streamCalls_;
    marlet_tdt_stream* stretchStream_ = nullptr;
};

} // namespace marlet
