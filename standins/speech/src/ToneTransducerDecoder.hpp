#pragma once

#include "nemo_speech/asr.hpp"
#include "tone/ToneSpeech.hpp"

namespace nemo_speech::asr {

// Decodes tone-speech encoder frames into sentencepiece-like tokens: one token per character
// frame, "▁"-marked when the character begins a word.
class ToneTransducerDecoder final : public TransducerDecoder {
public:
    ToneTransducerDecoder();

    void reset() override;
    std::vector<int> decode(const float* frames, int dimension, std::int64_t count,
                            std::int64_t first_frame) override;
    const std::vector<std::string>& vocabulary() const override { return vocabulary_; }
    void finish() override {}
    void set_word_timestamps(bool enabled) override { keepWords_ = enabled; }
    const std::vector<TimedWord>& words() const override { return words_; }

private:
    std::vector<std::string> vocabulary_;
    marlet::tone::ToneSpeech::Reader reader_;
    bool keepWords_ = false;
    std::vector<TimedWord> words_;
};

} // namespace nemo_speech::asr
