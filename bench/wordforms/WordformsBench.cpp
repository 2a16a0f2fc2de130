// The word-form lookups on the shipped Russian forms, each beside a baseline in the same run:
// contains against a hash set of the same words, fuzzy against a scan of every word, open against
// reading the whole file into memory. Fuzzy runs over forms of 4 to 12 letters drawn from the file
// at random (with a fixed seed), and also reports the median time of one query.
#include "wordforms/Alphabet.hpp"
#include "wordforms/MappedAutomaton.hpp"
#include "wordforms/marlet_fst.h"
#include "wordforms/tests/EditDistance.hpp"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

using namespace marlet::fst;

// The path is joined by literal concatenation, so the macro must expand to a string literal.
constexpr const char* formsPath = MARLET_SOURCE_DIR "/layout/models/ru_forms.fst";

// Seven-letter words; each also misspelt by one swapped pair, which no dictionary holds.
const std::array<std::string, 8> words{"человек", "сегодня", "столица", "который",
                                       "деревня", "история", "команда", "решение"};
// Entry i is the misspelling of words[i]; the lookups below index both arrays with the same
// number, modulo 8.
const std::array<std::string, 8> misses{"чеолвек", "сеогдня", "стоилца", "кортоый",
                                        "дервеня", "исотрия", "комнада", "решнеие"};

// The file is opened on the first call and the handle is kept for the life of the process, so
// callers must not close it.
marlet_fst* forms() {
    static marlet_fst* fst = marlet_fst_open(formsPath);
    return fst;
}

// Walks depth first, with key holding the encoded labels from the root to this node. A final node
// is written out before its children, so a word comes ahead of the longer words that begin with
// it.
void collect(const Automaton& automaton, const Node& node, std::string& key, std::vector<std::string>& out) {
    if (node.final) {
        out.push_back(enc::decode(key));
    }
    const unsigned char* cursor = node.deltas;
    for (unsigned i = 0; i < node.count; ++i) {
        auto child = automaton.node(*automaton.target(node, i, cursor));
        key.push_back(static_cast<char>(node.labels[i]));
        collect(automaton, *child, key, out);
        // The buffer is shared by the whole walk, so the label must come off before the next
        // sibling adds its own.
        key.pop_back();
    }
}

// Every word of the file, in key order.
const std::vector<std::string>& allWords() {
    static const std::vector<std::string> all = [] {
        auto opened = MappedAutomaton::open(formsPath, Kind::set);
        // If opening fails, std::get throws, because the variant then holds something other than
        // the automaton. The words are copied out as strings, so they stay valid after the mapping
        // goes away with this lambda.
        const Automaton& automaton = std::get<MappedAutomaton>(opened).automaton();
        std::vector<std::string> out;
        std::string key;
        collect(automaton, *automaton.root(), key, out);
        return out;
    }();
    return all;
}

void BM_ContainsHashSetBaseline(benchmark::State& state) {
    // Static, so the set is built once, before the timed loop, even though the library may call
    // this function several times.
    static const std::unordered_set<std::string> set(allWords().begin(), allWords().end());
    std::size_t i = 0;
    for (auto _ : state) {
        // Hits and misses alternate: i = 0 gives words[0], i = 1 misses[0], i = 2 words[1], and
        // the cycle repeats after 16 lookups. BM_Contains uses the same order, so both answer the
        // same questions.
        const std::string& word = (i & 1) ? misses[(i / 2) % 8] : words[(i / 2) % 8];
        benchmark::DoNotOptimize(set.contains(word));
        ++i;
    }
}

void BM_Contains(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& word = (i & 1) ? misses[(i / 2) % 8] : words[(i / 2) % 8];
        // The length is in bytes, not letters: a seven-letter Cyrillic word is 14 bytes in UTF-8.
        benchmark::DoNotOptimize(marlet_fst_contains(forms(), word.data(), word.size()));
        ++i;
    }
}

// Forms of 4 to 12 letters drawn from the file, the same ones in every run.
const std::vector<std::string>& fuzzySample() {
    static const std::vector<std::string> sample = [] {
        std::vector<std::string> fitting;
        for (const auto& word : allWords()) {
            // Letters are counted on the encoded form, since in UTF-8 each Cyrillic letter would
            // count twice.
            const std::size_t letters = enc::encode(word)->size();
            if (letters >= 4 && letters <= 12) {
                fitting.push_back(word);
            }
        }
        // The generator's sequence is fixed by the standard, but the distribution's is not, so
        // another standard library may draw a different sample from the same seed.
        std::mt19937_64 random(20261217);
        std::vector<std::string> drawn;
        // Both bounds are inclusive, hence the minus one; fitting must not be empty, or the
        // subtraction wraps round. Forms are drawn with replacement, so one may appear more than
        // once.
        std::uniform_int_distribution<std::size_t> pick(0, fitting.size() - 1);
        for (int i = 0; i < 1000; ++i) {
            drawn.push_back(fitting[pick(random)]);
        }
        return drawn;
    }();
    return sample;
}

void BM_FuzzyScanBaseline(benchmark::State& state) {
    auto distance = static_cast<std::size_t>(state.range(0));
    std::vector<std::string> keys;
    for (const auto& word : allWords()) {
        // The keys are encoded before the timing starts, so the scan pays only for the comparisons
        // and for encoding its query.
        keys.push_back(*enc::encode(word));
    }
    const std::vector<std::string>& sample = fuzzySample();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string query = *enc::encode(sample[i++ % sample.size()]);
        std::size_t found = 0;
        for (const auto& key : keys) {
            // Edit distance is at least the difference in length, so this cheap test drops no
            // match: at distance 1, a 7-letter query skips a 9-letter key. The larger size comes
            // first because unsigned subtraction would wrap.
            bool near = (key.size() > query.size() ? key.size() - query.size() : query.size() - key.size()) <=
                        distance;
            found += near && testing::editDistance(key, query) <= distance;
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_Fuzzy(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto distance = static_cast<int32_t>(state.range(0));
    const std::vector<std::string>& sample = fuzzySample();
    // One 65536-byte buffer serves every query, which keeps its allocation out of the timing.
    std::vector<char> out(1 << 16);
    std::vector<double> microseconds;
    std::size_t i = 0;
    int64_t listed = 0;
    for (auto _ : state) {
        const std::string& word = sample[i++ % sample.size()];
        // Each query is timed separately because the library's own figure is a mean over
        // iterations, from which no median can be had.
        const auto start = Clock::now();
        listed += marlet_fst_fuzzy(forms(), word.data(), word.size(), distance, 0, out.data(), out.size());
        microseconds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    // Only the middle element has to be in its sorted place, so a full sort is not needed. With an
    // even count this takes the upper of the two middle values: index 2 of 4.
    std::nth_element(microseconds.begin(), microseconds.begin() + microseconds.size() / 2,
                     microseconds.end());
    state.counters["median_us"] = microseconds[microseconds.size() / 2];
    // Divided by the iteration count, this becomes the average of what one query returned.
    state.counters["words"] =
        benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kAvgIterations);
}

void BM_OpenReadFileBaseline(benchmark::State& state) {
    for (auto _ : state) {
        int fd = ::open(formsPath, O_RDONLY | O_CLOEXEC);
        struct stat info {};
        ::fstat(fd, &info);
        // A new buffer each time, so its allocation and zero-filling are part of the measured cost
        // of reading the file into memory.
        std::vector<char> bytes(static_cast<std::size_t>(info.st_size));
        benchmark::DoNotOptimize(::read(fd, bytes.data(), bytes.size()));
        ::close(fd);
    }
}

void BM_Open(benchmark::State& state) {
    for (auto _ : state) {
        // Opens a handle of its own rather than using forms(), which opens only once.
        marlet_fst* fst = marlet_fst_open(formsPath);
        benchmark::DoNotOptimize(marlet_fst_len(fst));
        // Closing stays outside the timing, yet must happen in every iteration, or open handles
        // would pile up.
        state.PauseTiming();
        marlet_fst_close(fst);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ContainsHashSetBaseline)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Contains)->Repetitions(5)->ReportAggregatesOnly(true);
// Each Arg is a separate run and reaches the function as state.range(0), here the distances 1 and
// 2; BM_Fuzzy takes the same two.
BENCHMARK(BM_FuzzyScanBaseline)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
// Running for at least two seconds gathers more single-query times for the median.
BENCHMARK(BM_Fuzzy)->Arg(1)->Arg(2)->MinTime(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenReadFileBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

} // namespace
