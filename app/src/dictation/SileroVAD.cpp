/*
 * Runs a small neural network over audio and answers one speech probability per window. `load`
 * fills the weights from a file, checking the shape of each tensor, and `shared` keeps one loaded
 * instance. `probabilities` makes a `Pass`, which takes each window through padding, a magnitude
 * spectrum, the convolution layers, a recurrent cell and a final sigmoid. The recurrent state
 * passes from window to window, so windows must be fed in order. It lives in the `Pass` and not in
 * the model, which stays unchanged and can serve several calls at once.
 */
#include "dictation/SileroVAD.hpp"

#include "common/DeveloperRoot.hpp"
#include "dictation/SileroVADFile.hpp"
#include "dictation/SpeechPresence.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string>

namespace marlet {
namespace {

constexpr int windowSamples = SpeechPresence::windowSamples;
constexpr int reflection = 64;
constexpr int paddedLength = windowSamples + 2 * reflection;
constexpr int frameLength = 256;
constexpr int frameHop = 128;
// The last frame starts at 3 × 128 = 384 and ends at 640, so the padded window must hold at least
// 640 samples, which means at least 512 before padding.
constexpr int frames = 4;
constexpr int bins = frameLength / 2 + 1;
constexpr int hidden = 128;
constexpr int gates = 4 * hidden;
constexpr int windowsPerClockRead = 64;
// These take the four positions of a window to 4, 2, 1 and 1; `step` relies on the final length
// being 1.
constexpr std::array<int, SileroVADFile::layerCount> strides = {1, 2, 2, 1};

using Dimensions = std::vector<std::uint32_t>;

// The values of a required tensor whose dimension list is exactly `dimensions`.
std::optional<std::vector<float>> take(SileroVADFile& file, const std::string& name,
                                       const Dimensions& dimensions) {
    auto it = file.tensors.find(name);
    if (it == file.tensors.end() || it->second.dimensions != dimensions) {
        return std::nullopt;
    }
    // The values are moved out while the dimensions stay, so a tensor can be taken only once.
    return std::move(it->second.values);
}

float sigmoid(float v) {
    return 1.0f / (1.0f + std::exp(-v));
}

// Eight running sums, so that the products of neighbouring taps are added side by side.
float dot(const float* a, const float* b, int n) {
    std::array<float, 8> sums{};
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        for (int l = 0; l < 8; ++l) {
            sums[l] += a[k + l] * b[k + l];
        }
    }
    // Takes what is left after the blocks of eight: with 129 channels, the last one. Float
    // addition depends on order, so regrouping the sums can change the last digits of a result.
    for (; k < n; ++k) {
        sums[0] += a[k] * b[k];
    }
    return ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
}

struct SharedInstance {
    std::mutex lock;
    std::shared_ptr<const SileroVAD> instance;
};

} // namespace

// The buffers and recurrent state of one `probabilities` call, made once and reused for every window.
class SileroVAD::Pass {
public:
    explicit Pass(const SileroVAD& vad) : vad_(vad) {
        // `encode` swaps the two buffers after each layer, so both need room for the widest layer.
        // No layer has more than `frames` positions.
        std::size_t widest = bins;
        for (const auto& layer : vad.conv) {
            widest = std::max({widest, std::size_t(layer.inChannels), std::size_t(layer.outChannels)});
        }
        in_.resize(widest * frames);
        out_.resize(widest * frames);
    }

    float window(std::span<const float> samples, std::size_t start) {
        pad(samples, start);
        magnitudes();
        const float* input = encode();
        return step(input);
    }

private:
    // The window with a reflection of its own first and last samples on either side.
    void pad(std::span<const float> samples, std::size_t start) {
        std::array<float, windowSamples> x{};
        // The last window may be short, and the rest of it stays zero. `start` must lie inside the
        // samples, or the subtraction would wrap around.
        const std::size_t count = std::min<std::size_t>(windowSamples, samples.size() - start);
        std::copy_n(samples.begin() + start, count, x.begin());
        for (int k = 0; k < reflection; ++k) {
            // The edge sample itself is not repeated: padded_[0] is x[64] and padded_[63] is x[1],
            // followed by x[0] in the middle part.
            padded_[k] = x[reflection - k];
            padded_[reflection + windowSamples + k] = x[windowSamples - 2 - k];
        }
        std::copy(x.begin(), x.end(), padded_.begin() + reflection);
    }

    // The magnitude spectrum of four frames, frame-major: in_[t × 129 + b].
    void magnitudes() {
        for (int t = 0; t < frames; ++t) {
            const float* frame = &padded_[t * frameHop];
            for (int b = 0; b < bins; ++b) {
                const float re = dot(&vad_.basis[b * frameLength], frame, frameLength);
                // The basis holds 129 rows of 256 taps for the real part, then 129 for the
                // imaginary part.
                const float im = dot(&vad_.basis[(b + bins) * frameLength], frame, frameLength);
                in_[t * bins + b] = std::sqrt(re * re + im * im);
            }
        }
    }

    // Runs the encoder layers over position-major activations (in_[position × channels + channel]);
    // answers the last layer's output, whose length is 1.
    const float* encode() {
        int length = frames;
        for (const auto& layer : vad_.conv) {
            const int outLength = (length - 1) / layer.stride + 1;
            for (int j = 0; j < outLength; ++j) {
                for (int o = 0; o < layer.outChannels; ++o) {
                    out_[std::size_t(j) * layer.outChannels + o] =
                        std::max(0.0f, convolve(layer, o, j, length));
                }
            }
            // This layer's output becomes the next one's input. The returned pointer therefore
            // refers to `in_`, which the next window overwrites.
            std::swap(in_, out_);
            length = outLength;
        }
        return in_.data();
    }

    // Output channel o at position j: the taps that fall inside the input, each a dot product over
    // the input channels.
    float convolve(const EncoderLayer& layer, int o, int j, int length) const {
        const int centre = layer.stride * j;
        float sum = layer.bias[o];
        // Tap t reads position centre + t - 1, and taps outside the input count as zero. With
        // length 4, centre 0 uses taps 1 and 2 (positions 0 and 1), and centre 3 uses taps 0 and 1
        // (positions 2 and 3).
        for (int t = std::max(0, 1 - centre); t <= std::min(2, length - centre); ++t) {
            sum += dot(&layer.byTap[(std::size_t(o) * 3 + t) * layer.inChannels],
                       &in_[std::size_t(centre + t - 1) * layer.inChannels], layer.inChannels);
        }
        return sum;
    }

    // One step of the recurrent cell, then the decoder.
    float step(const float* input) {
        // Four blocks of 128: input gate, forget gate, candidate and output gate, so unit 5 uses
        // entries 5, 133, 261 and 389. All are computed before the loop below, which overwrites
        // the `h_` they depend on.
        std::array<float, gates> g;
        for (int r = 0; r < gates; ++r) {
            g[r] = dot(&vad_.wih[r * hidden], input, hidden) + vad_.bih[r] +
                   dot(&vad_.whh[r * hidden], h_.data(), hidden) + vad_.bhh[r];
        }
        float a = vad_.bFinal;
        for (int u = 0; u < hidden; ++u) {
            const float i = sigmoid(g[u]);
            const float f = sigmoid(g[hidden + u]);
            const float z = std::tanh(g[2 * hidden + u]);
            const float o = sigmoid(g[3 * hidden + u]);
            c_[u] = i * z + f * c_[u];
            h_[u] = o * std::tanh(c_[u]);
            a += vad_.wFinal[u] * std::max(0.0f, h_[u]);
        }
        return sigmoid(a);
    }

    const SileroVAD& vad_;
    std::array<float, paddedLength> padded_{};
    std::vector<float> in_;
    std::vector<float> out_;
    // Output and cell state of the recurrent cell, zero at the start of a call and carried from
    // one window to the next.
    std::array<float, hidden> h_{};
    std::array<float, hidden> c_{};
};

// Reorders the weights from output, input, tap to output, tap, input, so that `convolve` can run
// `dot` over neighbouring channels. With two input channels, the weight of output 0, input 1, tap
// 0 moves from index 3 to index 1.
void SileroVAD::EncoderLayer::arrangeByTap() {
    byTap.resize(weights.size());
    for (int o = 0; o < outChannels; ++o) {
        for (int c = 0; c < inChannels; ++c) {
            for (int t = 0; t < 3; ++t) {
                byTap[(std::size_t(o) * 3 + t) * inChannels + c] =
                    weights[(std::size_t(o) * inChannels + c) * 3 + t];
            }
        }
    }
}

std::optional<SileroVAD> SileroVAD::load(const std::filesystem::path& path) {
    auto bytes = platform::Files::read(path, 64 << 20);
    if (!bytes) {
        return std::nullopt;
    }
    auto file = SileroVADFile::parse(*bytes);
    if (!file) {
        return std::nullopt;
    }
    SileroVAD vad;
    for (std::size_t i = 0; i < file->layers.size(); ++i) {
        const auto [in, out] = file->layers[i];
        const std::string prefix = "_model.encoder." + std::to_string(i) + ".reparam_conv.";
        // Dimensions are listed innermost first: the tap index varies fastest, then the input
        // channel, then the output channel.
        auto weights = take(*file, prefix + "weight", {SileroVADFile::kernelSize, in, out});
        auto bias = take(*file, prefix + "bias", {out});
        if (!weights || !bias) {
            return std::nullopt;
        }
        vad.conv.push_back({std::move(*weights), std::move(*bias), int(in), int(out), strides[i], {}});
        vad.conv.back().arrangeByTap();
    }
    // `magnitudes` writes 129 values per frame and `step` reads 128, so the ends of the encoder
    // must have these widths.
    if (vad.conv.front().inChannels != bins || vad.conv.back().outChannels != hidden) {
        return std::nullopt;
    }
    auto basis = take(*file, "_model.stft.forward_basis_buffer", {frameLength, 1, 2 * bins});
    auto wih = take(*file, "_model.decoder.rnn.weight_ih", {hidden, gates});
    auto whh = take(*file, "_model.decoder.rnn.weight_hh", {hidden, gates});
    auto bih = take(*file, "_model.decoder.rnn.bias_ih", {gates});
    auto bhh = take(*file, "_model.decoder.rnn.bias_hh", {gates});
    auto wFinal = take(*file, "_model.decoder.decoder.2.weight", {hidden});
    auto bFinal = take(*file, "_model.decoder.decoder.2.bias", {});
    if (!basis || !wih || !whh || !bih || !bhh || !wFinal || !bFinal || bFinal->empty()) {
        return std::nullopt;
    }
    vad.basis = std::move(*basis);
    vad.wih = std::move(*wih);
    vad.whh = std::move(*whh);
    vad.bih = std::move(*bih);
    vad.bhh = std::move(*bhh);
    vad.wFinal = std::move(*wFinal);
    vad.bFinal = bFinal->front();
    return vad;
}

std::shared_ptr<const SileroVAD> SileroVAD::shared() {
    auto& shared = platform::Platform::current().shared<SharedInstance>();
    // Held during loading, so that callers arriving together load the weights once. After a
    // failure the instance stays null, and the next call tries again.
    std::lock_guard guard(shared.lock);
    if (!shared.instance) {
        if (auto path = weightsPath()) {
            if (auto vad = load(*path)) {
                shared.instance = std::make_shared<const SileroVAD>(std::move(*vad));
            }
        }
    }
    return shared.instance;
}

// The application's resources come before the developer folder; a directory with the right name is
// not accepted.
std::optional<std::filesystem::path> SileroVAD::weightsPath() {
    const auto isFile = [](const std::filesystem::path& path) {
        return platform::Files::exists(path) && !platform::Files::isDirectory(path);
    };
    const std::filesystem::path resources = platform::Bundle::main().resourcesPath();
    if (!resources.empty() && isFile(resources / whisperVADModelFileName)) {
        return resources / whisperVADModelFileName;
    }
    if (auto developer = DeveloperRoot::appending("release/" + std::string(whisperVADModelFileName));
        developer && isFile(*developer)) {
        return *developer;
    }
    return std::nullopt;
}

std::optional<std::vector<float>> SileroVAD::probabilities(std::span<const float> samples,
                                                           double deadline) const {
    // Rounds up, so one sample more than a full window makes a second window.
    const std::size_t windows = (samples.size() + windowSamples - 1) / windowSamples;
    std::vector<float> out;
    if (windows == 0) {
        return out;
    }
    out.reserve(windows);
    Pass pass(*this);
    for (std::size_t w = 0; w < windows; ++w) {
        // The clock is read at windows 0, 64, 128 and so on, so a call can run past the deadline
        // by up to 64 windows. Results so far are then dropped: empty means out of time, while an
        // empty list means there were no samples.
        if (w % windowsPerClockRead == 0 && platform::Clock::active().uptime() > deadline) {
            return std::nullopt;
        }
        out.push_back(pass.window(samples, w * windowSamples));
    }
    return out;
}

} // namespace marlet
