#include "bench/settings/FrameTiming.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/window/MeetingsView.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

using namespace marlet;

namespace {

// Stored meetings of ten minutes, each with a transcript of about 2 KB and notes: a thousand, or as
// many as `count` says.
struct StoredMeetings {
    marlet::testing::TempHome home;
    std::optional<platform::Platform> platform{std::in_place, std::make_shared<platform::ManualClock>()};
    std::filesystem::path root = home.path() / "Meetings";

    explicit StoredMeetings(int count = 1000) {
        for (int i = 0; i < count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "2026-%02d-%02d %02d-%02d call %d", 1 + i / 300, 1 + i / 10 % 28,
                          i % 24, i % 60, i);
            MeetingStore::Folder folder{root / name};
            std::filesystem::create_directories(folder.url);
            auto meta =
                MeetingStore::Meta::fresh(platform::Date::fromUnix(1767225600.0 + i * 3600.0), "zoom.us");
            meta.seconds = 600;
            meta.title = "Планёрка " + std::to_string(i);
            MeetingStore::writeMeta(meta, folder);
            std::string transcript;
            while (transcript.size() < 2048) {
                transcript += "**00:00 Я:** Обсуждаем бюджет на квартал, сроки и людей по каждому отделу\n\n";
            }
            std::ofstream(folder.transcriptURL()) << transcript;
            std::ofstream(folder.url / "notes.md") << "# Заметки\n\n- решили перенести релиз\n";
        }
    }
    // A launch: a new process knows nothing of the records yet.
    void relaunch() {
        platform.reset();
        platform.emplace(std::make_shared<platform::ManualClock>());
    }
    // Every file below the root by name, with its identity: what opening the window must leave.
    std::map<std::string, platform::FileIdentity> files() const {
        std::map<std::string, platform::FileIdentity> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            found.emplace(entry.path().string(), platform::FileIdentity::of(entry.path()));
        }
        return found;
    }
};
using ThousandMeetings = StoredMeetings;

std::shared_ptr<platform::ui::HostingWindow> meetingsWindow(MeetingsState& st) {
    return platform::ui::HostingWindow::make({.frame = {{0, 0}, {940, 580}}},
                                             platform::ui::View(MeetingsView{st}));
}

// Opening the window: the stored meetings read, the content laid out and drawn the first time.
void BM_OpenOnAThousandMeetings(benchmark::State& state) {
    ThousandMeetings setting;
    for (auto _ : state) {
        MeetingsState st(setting.root);
        st.reload();
        auto window = meetingsWindow(st);
        window->layoutIfNeeded();
        benchmark::DoNotOptimize(window->render(1));
    }
}
BENCHMARK(BM_OpenOnAThousandMeetings)->Unit(benchmark::kMillisecond);

// The window's first opening after a launch over three hundred meetings: the main thread's list of
// the meetings, and nothing written beside their records. A frame's 16 ms is what its first pass is
// held against. `readAhead`: the launch's housekeeping has read the records off the main thread
// (untimed), else the opening reads them all.
void firstOpeningOn300Meetings(benchmark::State& state, bool readAhead) {
    StoredMeetings setting(300);
    const auto before = setting.files();
    marlet::bench::timeEach(
        state,
        [&] {
            MeetingsState st(setting.root);
            st.reload();
            benchmark::DoNotOptimize(st.rows.get().size());
        },
        [&] {
            setting.relaunch();
            if (readAhead) {
                MeetingStore::readRecordsAhead(setting.root);
            }
        });
    if (setting.files() != before) {
        state.SkipWithError("opening the window wrote a file");
    }
}

void BM_FirstOpeningOn300Meetings(benchmark::State& state) {
    firstOpeningOn300Meetings(state, true);
}
BENCHMARK(BM_FirstOpeningOn300Meetings)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FirstOpeningOn300MeetingsUnread(benchmark::State& state) {
    firstOpeningOn300Meetings(state, false);
}
BENCHMARK(BM_FirstOpeningOn300MeetingsUnread)->Unit(benchmark::kMillisecond)->Iterations(10);

// A search that matches only inside the documents, first with every document read, then again from
// the kept texts.
void BM_FirstTextSearch(benchmark::State& state) {
    ThousandMeetings setting;
    for (auto _ : state) {
        state.PauseTiming();
        MeetingsState st(setting.root);
        st.reload();
        st.query.set("релиз");
        state.ResumeTiming();
        benchmark::DoNotOptimize(st.searchedRows());
    }
}
BENCHMARK(BM_FirstTextSearch)->Unit(benchmark::kMillisecond);

void BM_RepeatedTextSearch(benchmark::State& state) {
    ThousandMeetings setting;
    MeetingsState st(setting.root);
    st.reload();
    st.query.set("релиз");
    benchmark::DoNotOptimize(st.searchedRows());
    for (auto _ : state) {
        benchmark::DoNotOptimize(st.searchedRows());
    }
}
BENCHMARK(BM_RepeatedTextSearch)->Unit(benchmark::kMillisecond);

// One keystroke in the search field, back and forth between two queries: the list rebuilt for the
// new query, laid out and drawn.
void searchKeystrokes(benchmark::State& state, const char* longer, const char* shorter) {
    ThousandMeetings setting;
    MeetingsState st(setting.root);
    st.reload();
    auto window = meetingsWindow(st);
    window->layoutIfNeeded();
    bool typed = false;
    for (auto _ : state) {
        typed = !typed;
        st.query.set(typed ? longer : shorter);
        window->layoutIfNeeded();
        benchmark::DoNotOptimize(window->render(1));
    }
}

// From every meeting listed to a ninth of them and back.
void BM_SearchKeystrokeRerender(benchmark::State& state) {
    searchKeystrokes(state, "планёрка 1", "планёрка");
}
BENCHMARK(BM_SearchKeystrokeRerender)->Unit(benchmark::kMillisecond);

// Every meeting stays listed: the rows themselves are the same as before the keystroke.
void BM_SearchKeystrokeKeepingTheRows(benchmark::State& state) {
    searchKeystrokes(state, "план", "пла");
}
BENCHMARK(BM_SearchKeystrokeKeepingTheRows)->Unit(benchmark::kMillisecond);

} // namespace
