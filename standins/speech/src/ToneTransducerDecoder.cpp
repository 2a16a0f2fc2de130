/*
 * Turns feature frames into token ids, and ids back into text. The constructor lays out the
 * vocabulary in the order tokenOf counts on, and append_sentencepiece_tokens looks pieces up by
 * the same ids, so the three must change together. The reader and the timed words live across
 * decode calls until reset.
 */
#include "ToneTransducerDecoder.hpp"

#include <stdexcept>

namespace nemo_speech::asr {

namespace {

constexpr std::string_view wordMark = "\xE2\x96\x81"; // "▁"

// Id 0 is "<unk>"; after it each symbol has two ids, the word-starting piece first. Symbol 3 gives
// 7 at a word start and 8 inside a word.
int tokenOf(int symbol, bool startsWord) {
    return 1 + 2 * symbol + (startsWord ? 0 : 1);
}

} // namespace

TransducerDecoder::~TransducerDecoder() = default;

ToneTransducerDecoder::ToneTransducerDecoder() {
    using marlet::tone::ToneSpeech;
    vocabulary_.push_back("<unk>");
    for (int s = 0; s < ToneSpeech::symbolCount(); ++s) {
        vocabulary_.push_back(std::string(wordMark) + ToneSpeech::symbolText(s));
        vocabulary_.push_back(ToneSpeech::symbolText(s));
    }
}

void ToneTransducerDecoder::reset() {
    reader_.reset();
    words_.clear();
}

std::vector<int> ToneTransducerDecoder::decode(const float* frames, int dimension, std::int64_t count,
                                               std::int64_t first_frame) {
    using marlet::tone::ToneSpeech;
    if (dimension != ToneSpeech::featureDimension || count < 0) {
        throw std::runtime_error("decoder: encoder output has the wrong shape");
    }
    std::vector<int> tokens;
    for (std::int64_t f = 0; f < count; ++f) {
        const auto token = reader_.read(frames + f * dimension);
        if (!token) {
            continue;
        }
        tokens.push_back(tokenOf(token->symbol, token->startsWord));
        if (!keepWords_) {
            continue;
        }
        const std::int64_t frame = first_frame + f;
        // The empty check covers a first token that does not start a word, for which back() below
        // would have no element.
        if (token->startsWord || words_.empty()) {
            words_.push_back(TimedWord{"", frame, frame + 1});
        }
        words_.back().text += ToneSpeech::symbolText(token->symbol);
        // The end is exclusive: with first_frame 10 and f 2, the token lies in frame 12 and the
        // word ends at 13.
        words_.back().end_frame = frame + 1;
    }
    return tokens;
}

void append_sentencepiece_tokens(std::string& text, const std::vector<int>& tokens,
                                 const std::vector<std::string>& vocabulary) {
    for (int id : tokens) {
        // Skips "<unk>" and ids outside the vocabulary.
        if (id <= 0 || static_cast<size_t>(id) >= vocabulary.size()) {
            continue;
        }
        std::string_view piece = vocabulary[id];
        if (piece.starts_with(wordMark)) {
            piece.remove_prefix(wordMark.size());
            // Text carried over from earlier calls counts here, so words in separate chunks are
            // still parted by a space.
            if (!text.empty()) {
                text += ' ';
            }
        }
        text += piece;
    }
}

} // namespace nemo_speech::asr
