// A screen reply's request from the selection to what is sent, at 10 KB, 100 KB and 1 MB of
// selection: the selection read for secrets once (off the main thread, as the context's resolver
// reads it), cut to the cloud route's cap or kept whole on the person's own route, put into the
// request's body with the spoken intent and the profile, the rest of the body read, and the body
// encoded as it goes, with its first pass in the process and its slowest beside the warm figure. The
// baseline is the same path without the readings.
#include "ai/AIProvider.hpp"
#include "ai/ReplyProfile.hpp"
#include "bench/common/FirstPass.hpp"
#include "bench/common/RepeatedText.hpp"
#include "diagnostics/ContextHygiene.hpp"
#include "quick/QuickReplyAPIClient.hpp"
#include "screenreply/ScreenContextResolver.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>

using namespace marlet;

namespace {

// A mail thread as a person selects it: messages, a quoted configuration with its secrets, a code.
std::string selectionOf(std::size_t bytes) {
    const std::string message =
        "On Monday, Anna wrote:\n> Hi team, the release moved to Thursday after lunch; please review the "
        "notes.\n"
        "> The staging database is db.internal:5432, user app, password: \"s3cr3t!\" until we rotate it.\n"
        "> Your verification code is 482 913, valid for 10 minutes.\n"
        "Thanks Anna, I will check the build and reply with the figures by 14:00. Best, Boris\n";
    return bench::repeatedTo(message, bytes);
}

const std::string intent = "ответь коротко и вежливо, что я проверю к четвергу";

std::string sent(const std::string& selection, ScreenCommandRoute route, bool read) {
    const auto context = read ? ContextHygiene::redactText(selection).text : selection;
    const auto capped = ScreenContextResolver::capText(context, QuickActionAppCategory::mail, route);
    const ReplyProfile profile{ReplyProfile::Medium::letter, ReplyProfile::Tone::formal,
                               ReplyProfile::Length::detailed, "Борис", "на вы"};
    const auto body = QuickReplyAPIClient::requestBody(capped.text, intent, ScreenContextSource::axSelection,
                                                       profile, ReplyTaskKind::reply);
    if (!read) {
        return platform::dumpJson(body);
    }
    return *AIProvider::encodeBody(
        ContextHygiene::redactPayload(body, {std::string(QuickReplyAPIClient::contextPointer)}));
}

void screenReplyRequest(benchmark::State& state, const std::string& name, ScreenCommandRoute route,
                        bool read) {
    const std::string selection = selectionOf(static_cast<std::size_t>(state.range(0)));
    const auto pass = [&] { benchmark::DoNotOptimize(sent(selection, route, read)); };
    state.counters["first_ms"] = bench::firstPass(name + "/" + std::to_string(state.range(0)), pass);
    double slowest = 0;
    for (auto _ : state) {
        slowest = std::max(slowest, bench::millisecondsOf(pass));
    }
    state.counters["slowest_ms"] = slowest;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void sizes(benchmark::internal::Benchmark* bench) {
    bench->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
}

// The cloud route: the selection cut to its cap once read.
void BM_ScreenReplyRequestCloud(benchmark::State& state) {
    screenReplyRequest(state, "cloud", ScreenCommandRoute::currentCloud, true);
}
BENCHMARK(BM_ScreenReplyRequestCloud)->Apply(sizes);

// The person's own route: the selection whole.
void BM_ScreenReplyRequestPersonal(benchmark::State& state) {
    screenReplyRequest(state, "personal", ScreenCommandRoute::personalCodex, true);
}
BENCHMARK(BM_ScreenReplyRequestPersonal)->Apply(sizes);

// Baseline: the same path on the person's own route without reading for secrets.
void BM_ScreenReplyRequestBaselineUnread(benchmark::State& state) {
    screenReplyRequest(state, "unread", ScreenCommandRoute::personalCodex, false);
}
BENCHMARK(BM_ScreenReplyRequestBaselineUnread)->Apply(sizes);

} // namespace
