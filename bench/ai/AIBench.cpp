/*
 * Measures the work done on AI traffic: parsing a streamed answer, walking a browser page, shaping
 * a finished answer and redacting a selection. Each measurement has a plainer baseline over the
 * same input, so the difference between the two is the cost of the real work. The large inputs for
 * the stream, the page and the answer are built once on first use and shared read-only; selections
 * are built for each run, before its timed loop. Results pass through `DoNotOptimize` so that the
 * compiler cannot drop the work.
 */
#include "ai/AIResultShaper.hpp"
#include "ai/BrowserContextExtractor.hpp"
#include "ai/GatewayStreamEvent.hpp"
#include "ai/SSEParser.hpp"
#include "bench/common/RepeatedText.hpp"
#include "diagnostics/ContextHygiene.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/Text.hpp"

#include <benchmark/benchmark.h>
#include <map>

using namespace marlet;

namespace {

// A gateway answer of about 10 MB: delta events of a few dozen bytes, as the gateway sends text.
const std::string& streamBody() {
    static const std::string body = [] {
        std::string text;
        // Each event is 97 bytes, as a Cyrillic letter takes two in UTF-8. The loop therefore
        // stops after 103093 events, at 10000021 bytes.
        const std::string event =
            "event: operation.text_delta\r\ndata: {\"delta\":\"Привет, это кусок ответа. \"}\r\n\r\n";
        while (text.size() < 10'000'000) {
            text += event;
        }
        return text;
    }();
    return body;
}

// Not a multiple of the event's 97 bytes, so chunks end inside events, and at times inside a
// two-byte letter. Whatever reads them has to carry the unfinished rest over to the next chunk.
constexpr std::size_t chunkSize = 1500;

// A tree held in three parallel vectors: a node's id is its index in all of them, so they must
// grow together.
struct BenchPage {
    std::vector<BrowserContextNodeInfo> infos;
    std::vector<std::vector<int>> children;
    std::vector<std::optional<std::string>> texts;
};

// 6000 nodes: a window, a web area, navigation, a main landmark with sections of paragraphs.
const BenchPage& benchPage() {
    static const BenchPage page = [] {
        BenchPage p;
        // Appends one node and returns its id. A parent has to be added before its children, and
        // -1 marks the root, which is linked from nowhere.
        auto add = [&](std::string role, std::string subrole, std::optional<std::string> text, int parent) {
            p.infos.push_back({std::move(role), std::move(subrole)});
            p.children.emplace_back();
            p.texts.push_back(std::move(text));
            int id = int(p.infos.size()) - 1;
            if (parent >= 0) {
                p.children[std::size_t(parent)].push_back(id);
            }
            return id;
        };
        int window = add("AXWindow", "", {}, -1);
        int area = add("AXWebArea", "", {}, window);
        int navigation = add("AXGroup", "AXLandmarkNavigation", {}, area);
        for (int i = 0; i < 40; ++i) {
            add("AXLink", "", "menu item", navigation);
        }
        int mainLandmark = add("AXGroup", "AXLandmarkMain", {}, area);
        // 44 nodes exist by now: window, area, navigation, 40 links and the main landmark. The
        // remaining 5956 make 595 sections of ten nodes and a last one with five paragraphs.
        while (p.infos.size() < 6000) {
            int section = add("AXGroup", "", {}, mainLandmark);
            // The size is checked here too, so that the last section stops at exactly 6000 nodes.
            for (int i = 0; i < 9 && p.infos.size() < 6000; ++i) {
                add("AXStaticText", "", "A sentence of the page.", section);
            }
        }
        return p;
    }();
    return page;
}

// A model's answer whose text is just under 80000 bytes.
const std::string& longAnswer() {
    static const std::string answer = [] {
        std::string text;
        // The sentence is 38 bytes, so the loop ends at 2079 * 38 = 79002 bytes. It holds no
        // quotes or backslashes, which is why it can be put into the JSON below unescaped.
        while (text.size() < 79000) {
            text += "Текст ответа модели. ";
        }
        return R"({"text":")" + text + R"(","output_language":"ru","needs_confirmation":false,"warning":""})";
    }();
    return answer;
}

} // namespace

// The baseline: splitting the same chunks into lines, nothing more.
static void BM_PlainLineSplit(benchmark::State& state) {
    const auto& body = streamBody();
    for (auto _ : state) {
        std::size_t lines = 0;
        std::string line;
        for (std::size_t at = 0; at < body.size(); at += chunkSize) {
            // Goes byte by byte in the same chunks as the parser's benchmark. `line` lives outside
            // the chunk loop, so a line cut by a chunk's end is continued in the next one.
            for (char c : std::string_view(body).substr(at, chunkSize)) {
                if (c == '\n') {
                    ++lines;
                    line.clear();
                } else {
                    line += c;
                }
            }
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * body.size()));
}
BENCHMARK(BM_PlainLineSplit)->Unit(benchmark::kMillisecond);

static void BM_SSEParseAndDecode(benchmark::State& state) {
    const auto& body = streamBody();
    for (auto _ : state) {
        // A new parser for each iteration, so no state from the end of one body reaches the start
        // of the next.
        SSEParser parser;
        std::size_t deltas = 0;
        for (std::size_t at = 0; at < body.size(); at += chunkSize) {
            for (const auto& event : parser.feed(std::string_view(body).substr(at, chunkSize))) {
                // The comparison adds 1 for a delta and 0 for any other kind, which also makes the
                // decoded event count towards a result that is used.
                deltas += GatewayStreamEvent::decode(event.name, event.data).kind ==
                          GatewayStreamEvent::Kind::delta;
            }
        }
        benchmark::DoNotOptimize(deltas);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * body.size()));
}
BENCHMARK(BM_SSEParseAndDecode)->Unit(benchmark::kMillisecond);

// The baseline of the walk: visiting every node of the tree once.
static void BM_PlainTreeVisit(benchmark::State& state) {
    const auto& page = benchPage();
    for (auto _ : state) {
        std::size_t characters = 0;
        // An explicit stack in place of recursion, starting at node 0, the window. Nodes are not
        // marked as visited, which works because `add` gives each node at most one parent.
        std::vector<int> stack{0};
        while (!stack.empty()) {
            int node = stack.back();
            stack.pop_back();
            characters += page.texts[std::size_t(node)].value_or("").size();
            for (int child : page.children[std::size_t(node)]) {
                stack.push_back(child);
            }
        }
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_PlainTreeVisit);

static void BM_BrowserWalk6000Nodes(benchmark::State& state) {
    const auto& page = benchPage();
    // The extractor reads its time from this variable, which stays 0, so no time seems to pass
    // during a walk and the machine's speed cannot change how far it gets.
    double clock = 0;
    // The callbacks return copies of the node's info, children and text, so those copies are part
    // of the measured walk. The plain visit loops over the children by reference.
    BrowserContextExtractor<int> extractor{[&](int n) { return page.infos[std::size_t(n)]; },
                                           [&](int n) { return page.children[std::size_t(n)]; },
                                           [&](int n) { return page.texts[std::size_t(n)]; },
                                           [](int) { return std::optional<std::string>("Page"); },
                                           [&] { return clock; }};
    for (auto _ : state) {
        auto result = extractor.extract(0, std::nullopt, false, 6000, 60, 600000, 1.5);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_BrowserWalk6000Nodes);

static void BM_Shaping80000Bytes(benchmark::State& state) {
    const std::string& answer = longAnswer();
    for (auto _ : state) {
        // The answer's text of 79002 bytes stays below the 80000 passed here.
        auto shaped = AIResultShaper::shape("text", std::nullopt, 80000, answer, "check");
        benchmark::DoNotOptimize(shaped);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * answer.size()));
}
BENCHMARK(BM_Shaping80000Bytes);

// The baseline of shaping: parsing the same answer as JSON.
static void BM_ParseAnswerOnly(benchmark::State& state) {
    const std::string& answer = longAnswer();
    for (auto _ : state) {
        auto parsed = platform::parseJson(answer);
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_ParseAnswerOnly);

namespace {

// A person's selection of `bytes` bytes: prose, a configuration with keys of secrets and ordinary
// keys, sign-in messages with codes, a rule of a password and a price, over and over.
std::string selectionOf(std::size_t bytes) {
    const std::string piece =
        "Hi Anna, the deploy notes for Monday are below; the session is 45 minutes.\n"
        "database:\n  host: db.internal\n  password: \"s3cr3t!\"\n  user: app\n"
        "Your verification code is 482 913. Password: at least 12 characters, one digit.\n"
        "{\"credentials\": {\"user\": \"anna\", \"value\": \"h8Tq2Lmz\"}, \"n\": 1}\n"
        "Monthly pass: 49 EUR, pass: the ball to the wing, PIN: 4 8 2 1, Пароль: кот сидит тут\n";
    return bench::repeatedTo(piece, bytes);
}

void selectionSizes(benchmark::internal::Benchmark* bench) {
    for (const std::int64_t bytes : {10'000, 100'000, 1'000'000}) {
        bench->Arg(bytes);
    }
    // The fit takes its N from `SetComplexityN`, so every benchmark that applies these sizes has
    // to call it.
    bench->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

} // namespace

// What goes to an AI service of a selection: its cost grows with its length, as the complexity fit
// over 10 KB to 1 MB says (O(N) with its RMS).
static void BM_RedactSelection(benchmark::State& state) {
    // The text is made before the loop, so only the redaction is timed.
    const std::string text = selectionOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ContextHygiene::redactText(text));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RedactSelection)->Apply(selectionSizes);

// Baseline: the same selection read into the UTF-16 the reading works on, and back.
static void BM_RedactSelectionBaselineConversion(benchmark::State& state) {
    const std::string text = selectionOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Both directions are nested in one expression, so the UTF-16 copy and the new UTF-8
        // string are both made in each iteration.
        benchmark::DoNotOptimize(platform::Text::toUtf8(platform::Text::toUtf16(text)));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RedactSelectionBaselineConversion)->Apply(selectionSizes);
