// Speed of the correction server's hot paths: the tokenizer on Russian text with a realistic
// byte-level BPE model, and one request's round trip on loopback around a model that costs nothing.
#include "bench/fixup/ByteLevelBpeTrainer.hpp"
#include "bench/fixup/RussianText.hpp"
#include "fixup-daemon/fredtok/Utf8.hpp"
#include "fixup-daemon/fredtok/fredtok.h"
#include "fixup-daemon/src/CorrectionServer.hpp"
#include "fixup-daemon/src/TokenTableEngine.hpp"
#include "fixup-daemon/tests/Loopback.hpp"
#include "tests/support/TokenizerFixture.hpp"

#include <atomic>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace marlet::bench {
namespace {

constexpr std::size_t kMerges = 32'000;
constexpr std::size_t kTextBytes = 1 << 20;
constexpr std::size_t kParagraphBytes = 600;

// Trained once and kept beside the benchmark program: training takes a while.
std::filesystem::path tokenizerFile() {
    const auto path =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fixup-bpe-32k-tokenizer.json";
    if (!std::filesystem::exists(path)) {
        RussianText corpus(1);
        const std::string training = corpus.text(8 * kTextBytes);
        std::ofstream(path) << trainByteLevelBpe(training, kMerges).dump();
    }
    return path;
}

struct Setup {
    fredtok* tokenizer = nullptr;
    std::string text;
    std::vector<std::string> paragraphs;

    Setup() {
        tokenizer = fredtok_new(tokenizerFile().c_str());
        RussianText sample(2);
        while (text.size() < kTextBytes) {
            std::string paragraph;
            while (paragraph.size() < kParagraphBytes) {
                paragraph += sample.sentence() + " ";
            }
            paragraph.pop_back();
            text += paragraph + "\n";
            paragraphs.push_back(std::move(paragraph));
        }
    }
    static Setup& shared() {
        static Setup setup;
        return setup;
    }
};

void BM_Utf8ValidationBaseline(benchmark::State& state) {
    const Setup& setup = Setup::shared();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tokenization::isValidUtf8(setup.text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * setup.text.size()));
}
BENCHMARK(BM_Utf8ValidationBaseline)->Unit(benchmark::kMillisecond);

void BM_EncodeRussianParagraphs(benchmark::State& state) {
    const Setup& setup = Setup::shared();
    if (!setup.tokenizer) {
        state.SkipWithError("the tokenizer did not load");
        return;
    }
    std::size_t tokens = 0;
    for (auto _ : state) {
        for (const std::string& paragraph : setup.paragraphs) {
            char* encoded = fredtok_encode(setup.tokenizer, paragraph.c_str());
            tokens += std::count(encoded, encoded + std::strlen(encoded), '\x1F') + 1;
            fredtok_string_free(encoded);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * setup.text.size()));
    state.counters["tokens/byte"] =
        static_cast<double>(tokens) / static_cast<double>(state.iterations() * setup.text.size());
}
BENCHMARK(BM_EncodeRussianParagraphs)->Unit(benchmark::kMillisecond);

void BM_DecodeRussianParagraphs(benchmark::State& state) {
    const Setup& setup = Setup::shared();
    std::vector<std::string> encoded;
    for (const std::string& paragraph : setup.paragraphs) {
        char* tokens = fredtok_encode(setup.tokenizer, paragraph.c_str());
        encoded.emplace_back(tokens);
        fredtok_string_free(tokens);
    }
    for (auto _ : state) {
        for (const std::string& tokens : encoded) {
            fredtok_string_free(fredtok_decode(setup.tokenizer, tokens.c_str()));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * setup.text.size()));
}
BENCHMARK(BM_DecodeRussianParagraphs)->Unit(benchmark::kMillisecond);

// A SentencePiece-style tokenizer, whose decoder runs byte fallback, fusing and the metaspace in turn.
fredtok* metaspaceTokenizer() {
    static fredtok* tokenizer = [] {
        const auto path =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fixup-metaspace-tokenizer.json";
        testing::TokenizerFixture::write(
            path, testing::TokenizerFixture::metaspaceUnigram({"▁привет", "▁мир"}).dump());
        return fredtok_new(path.c_str());
    }();
    return tokenizer;
}

// One token list of state.range(0) tokens: words, with a character spelled in byte tokens after each.
void BM_DecodeByteFallbackChain(benchmark::State& state) {
    fredtok* tokenizer = metaspaceTokenizer();
    const std::string_view pattern[] = {"▁привет", "<0xD0>", "<0xB6>", "▁мир", "<0xE2>", "<0x96>", "<0x81>"};
    std::string tokens;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        tokens.append(i > 0 ? "\x1F" : "").append(pattern[i % std::size(pattern)]);
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        char* text = fredtok_decode(tokenizer, tokens.c_str());
        bytes += std::strlen(text);
        fredtok_string_free(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DecodeByteFallbackChain)
    ->RangeMultiplier(4)
    ->Range(1 << 14, 1 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// An in-process server on a loopback port, with the stand-in engine that changes nothing.
class LoopbackServer {
public:
    explicit LoopbackServer(const fredtok* tokenizer)
        : corrector_(tokenizer, std::make_unique<TokenTableEngine>(nlohmann::json{
                                    {"eos_token", "</s>"}, {"token_table", nlohmann::json::object()}})),
          server_(corrector_) {
        listener_ = testing::loopbackListener(port_);
        thread_ = std::thread([this] {
            for (;;) {
                const int connection = ::accept(listener_, nullptr, nullptr);
                if (stopping_) {
                    ::close(connection);
                    return;
                }
                server_.handle(connection);
            }
        });
    }
    ~LoopbackServer() {
        stopping_ = true;
        request("");
        thread_.join();
        ::close(listener_);
    }

    std::string request(const std::string& bytes) const {
        return testing::httpExchange(port_, bytes).value_or("");
    }

private:
    LineCorrector corrector_;
    CorrectionServer server_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

void BM_ProbeRoundTrip(benchmark::State& state) {
    const LoopbackServer server(Setup::shared().tokenizer);
    for (auto _ : state) {
        benchmark::DoNotOptimize(server.request("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    }
}
BENCHMARK(BM_ProbeRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_CorrectionRoundTrip(benchmark::State& state) {
    const LoopbackServer server(Setup::shared().tokenizer);
    const std::string body = Setup::shared().paragraphs[0];
    const std::string request =
        "POST /correct HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    for (auto _ : state) {
        benchmark::DoNotOptimize(server.request(request));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_CorrectionRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace marlet::bench
