#include "meetings/store/MeetingMeta.hpp"
#include "meetings/window/MeetingsView.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

using namespace marlet;

namespace {

// A thousand stored meetings of ten minutes, each with a transcript of about 2 KB and notes.
struct ThousandMeetings {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    std::filesystem::path root = home.path() / "Meetings";

    ThousandMeetings() {
        for (int i = 0; i < 1000; ++i) {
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
};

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
