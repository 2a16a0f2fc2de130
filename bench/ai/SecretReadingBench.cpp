// The cost of the one reading of secrets over texts of eight shapes, at 10 KB, 100 KB, 400 KB and
// 1 MB each: it grows with the text's length (the complexity fit, O(N) with its RMS), whatever the
// shape. Each row notes its text's first pass in the process (the first row's holds the vocabulary's
// making) beside the warm figure, and the slowest pass.
#include "bench/common/FirstPass.hpp"
#include "diagnostics/ContextHygiene.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace marlet;

namespace {

// The same numbers for the same run: a shape's text is made, not read.
struct Numbers {
    std::uint32_t state = 20260301;
    // Returns a number from 0 to `below` - 1; `below` must not be 0. The multiplication wraps at
    // 32 bits, which is well defined for unsigned types. The low eight bits are dropped because in
    // a generator of this kind they repeat after short cycles.
    std::uint32_t next(std::uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    }
    // Builds text, not a number, so leading zeros stay and the length is exactly `count`: "042" is
    // a possible result for 3.
    std::string digits(int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            out += static_cast<char>('0' + next(10));
        }
        return out;
    }
};

// "the" is listed twice among the 21 entries, so it is drawn twice as often as any other word.
const std::vector<std::string> words = {"the",   "meeting", "moved",   "to",         "Tuesday", "after",
                                        "lunch", "please",  "bring",   "your",       "notes",   "and",
                                        "the",   "budget",  "встреча", "перенесена", "на",      "вторник",
                                        "после", "обеда",   "отчёт"};

std::string prose(Numbers& n) {
    std::string line;
    for (int i = 0; i < 14; ++i) {
        line += words[n.next(static_cast<std::uint32_t>(words.size()))] + (i == 6 ? ", " : " ");
    }
    // `9 + n.next(9)` gives an hour from 9 to 17.
    return line + "at " + std::to_string(9 + n.next(9)) + ":30.\n";
}

std::string digitGroups(Numbers& n) {
    std::string line;
    for (int i = 0; i < 12; ++i) {
        // Twelve groups of three digits, eleven spaces and a newline make a line of 48 bytes.
        line += n.digits(3) + (i < 11 ? " " : "\n");
    }
    return line;
}

std::string groupsAfterACode(Numbers& n) {
    // The same digit groups, but with words before them that announce a code, so the two shapes
    // differ only in this context.
    return "Your verification code is " + digitGroups(n);
}

std::string orders(Numbers& n) {
    // The day is drawn from 1 to 9, since the text before it already supplies the leading zero.
    return "| #" + n.digits(6) + " | 2026-03-0" + std::to_string(1 + n.next(9)) + " | " +
           std::to_string(1 + n.next(9)) + " items | " + n.digits(2) + ".90 EUR | shipped |\n";
}

std::string log(Numbers& n) {
    // Drawn before the switch, so each kind of line starts with a stamp made the same way.
    const std::string time = "12:" + n.digits(2) + ":" + n.digits(2) + " ";
    switch (n.next(4)) {
    case 0:
        return time + "account/session: refreshed, expires_in=3600 token=" + n.digits(8) + "Ab\n";
    case 1:
        return time + "ax/write: Maker App " + n.digits(2) +
               " — inserted 42 chars (live) into ~/Documents/notes.txt\n";
    case 2:
        return time + "GET https://api.example.test/v1/items?page=" + n.digits(2) + "&lang=en 200 in 41 ms\n";
    default:
        return time + "dictation: phase=deliver request=" + n.digits(5) + " words=12\n";
    }
}

std::string json(Numbers& n) {
    // Each record ends with a comma and a newline, so the text is a run of records and not one
    // JSON document. Secrets stand at two depths: the password at the top and the pin inside
    // `settings`.
    return R"({"id": )" + n.digits(5) + R"(, "name": "Anna", "email": "anna@example.org", "password": "h)" +
           n.digits(6) + R"(q", "roles": ["admin", "editor"], "settings": {"theme": "dark", "pin": ")" +
           n.digits(4) + "\"}},\n";
}

std::string yaml(Numbers& n) {
    return "service" + n.digits(3) + ":\n  host: db.internal\n  port: 5432\n  user: app\n  password: \"s" +
           n.digits(5) + "!\"\n  timeout: 30s\n";
}

std::string code(Numbers& n) {
    // Two lines name a secret but only fetch it from elsewhere, one holds a literal key, and the
    // default has no secret at all.
    switch (n.next(4)) {
    case 0:
        return "    password = os.environ.get(\"DB_PASSWORD\")\n";
    case 1:
        return "    const token = req.headers.authorization; // " + n.digits(3) + "\n";
    case 2:
        return "    api_key = \"k" + n.digits(10) + "Zq\"\n";
    default:
        return "    for (int i = 0; i < count; ++i) { total += items[i].price; }\n";
    }
}

std::string textOf(const std::function<std::string(Numbers&)>& shape, std::size_t bytes) {
    // The generator starts afresh for each text, so for one shape the 10 KB text is the beginning
    // of the 1 MB text.
    Numbers numbers;
    std::string text;
    while (text.size() < bytes) {
        text += shape(numbers);
    }
    // The last line overshoots the size and is cut at an exact byte count, which may fall inside a
    // line or, in prose, inside a Cyrillic letter.
    text.resize(bytes);
    return text;
}

void readingCost(benchmark::State& state, const std::string& name,
                 const std::function<std::string(Numbers&)>& shape) {
    const std::string text = textOf(shape, static_cast<std::size_t>(state.range(0)));
    const auto pass = [&] { benchmark::DoNotOptimize(ContextHygiene::redactText(text)); };
    // Runs before the loop so that the warm passes cannot come first. Google Benchmark may call
    // this function several times for one row while it settles the iteration count, so the pass is
    // named by shape and size.
    state.counters["first_ms"] = bench::firstPass(name + "/" + std::to_string(state.range(0)), pass);
    double slowest = 0;
    for (auto _ : state) {
        // The maximum covers the loop's passes only; the first pass is reported in its own
        // counter.
        slowest = std::max(slowest, bench::millisecondsOf(pass));
    }
    state.counters["slowest_ms"] = slowest;
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// The rows are registered as this constant is initialized, one benchmark for each of the eight
// shapes with four sizes each, so 32 measured rows. The value itself only gives the initializer
// something to return.
const bool registered = [] {
    const std::pair<const char*, std::function<std::string(Numbers&)>> shapes[] = {
        {"prose", prose},
        {"digitGroups", digitGroups},
        {"groupsAfterACode", groupsAfterACode},
        {"orders", orders},
        {"log", log},
        {"json", json},
        {"yaml", yaml},
        {"code", code}};
    for (const auto& [name, shape] : shapes) {
        benchmark::RegisterBenchmark(
            (std::string("BM_ReadingCost/") + name).c_str(),
            [name, shape](benchmark::State& state) { readingCost(state, name, shape); })
            ->Arg(10'000)
            ->Arg(100'000)
            ->Arg(400'000)
            ->Arg(1'000'000)
            ->Complexity(benchmark::oN)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
