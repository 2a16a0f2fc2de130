#include "platform/foundation/Crypto.hpp"

#include <benchmark/benchmark.h>
#include <cstring>
#include <string>

using marlet::platform::Crypto;

namespace {

constexpr std::size_t tenMegabytes = 10 * 1024 * 1024;

std::string pcm() {
    std::string data(tenMegabytes, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(i * 31 % 251);
    }
    return data;
}

} // namespace

// The capture file's digest: 10 MB of PCM (about 5.5 minutes of 16 kHz mono audio), fed in 64 KiB
// reads as the worker client does while the file grows.
static void BM_Sha256Of10MB(benchmark::State& state) {
    const std::string data = pcm();
    for (auto _ : state) {
        Crypto::Sha256 hasher;
        for (std::size_t at = 0; at < data.size(); at += 65536) {
            hasher.update(std::string_view(data).substr(at, 65536));
        }
        benchmark::DoNotOptimize(hasher.finish());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Sha256Of10MB)->Unit(benchmark::kMillisecond);

// Baseline for the above: copying the same 10 MB once.
static void BM_MemcpyOf10MB(benchmark::State& state) {
    const std::string data = pcm();
    std::string copy(data.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), data.data(), data.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_MemcpyOf10MB)->Unit(benchmark::kMillisecond);
