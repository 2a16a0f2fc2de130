#include "meetings/MeetingGrounding.hpp"
#include "meetings/views/MeetingRailView.hpp"
#include "meetings/views/MeetingTranscript.hpp"
#include "meetings/window/MeetingDetail.hpp"
#include "meetings/voices/tests/VoiceSplitterModels.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace marlet;

namespace {

struct MeetingViewsSetting {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
};

std::string stamp(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// Two hours of a call of three people: a turn every 6 s, every fifth a short reply.
std::string twoHourTranscript() {
    const char* speakers[] = {"Я", "Собеседник 1", "Собеседник 2"};
    std::string text = "# Встреча\n\n> Голоса разделены\n\n";
    for (int turn = 0; turn * 6 < 7200; ++turn) {
        text += "**" + stamp(turn * 6) + " " + speakers[turn % 3] + ":** ";
        text += turn % 5 == 4 ? "Ага, да" : "Обсуждаем бюджет на квартал (00:10), сроки и людей по каждому отделу";
        text += "\n\n";
    }
    return text + "---\n_Сделано на этом Mac_\n";
}

MeetingRailView twoHourRail() {
    auto meta = MeetingStore::Meta::fresh(platform::Date{}, std::nullopt);
    meta.voices = {{"Собеседник 1", 3000}, {"Собеседник 2", 2000}};
    auto roster = MeetingSpeakers::makeRoster(&meta, "Я", "Собеседник", {"Я", "Собеседник 1", "Собеседник 2"}, {}, {});
    return {MeetingTranscript::parse(MeetingTranscript::stripTitle(twoHourTranscript())),
            roster,
            Water(false, MarletMaterialPalette::current(), false),
            true,
            InterfaceText::verbatim("Встреча"),
            InterfaceText::verbatim("голос не опознан")};
}

// The rail of a two-hour transcript: parsed and grouped, laid out in the meetings window's width,
// then drawn.
void BM_RailOfTwoHours(benchmark::State& state) {
    MeetingViewsSetting setting;
    if (twoHourRail().document.turns.size() != 1200) {
        state.SkipWithError("the transcript did not parse");
        return;
    }
    for (auto _ : state) {
        auto window = platform::ui::HostingWindow::make({.frame = {{0, 0}, {640, 800}}}, platform::ui::View(twoHourRail()));
        window->layoutIfNeeded();
        auto image = window->render(1);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_RailOfTwoHours)->Unit(benchmark::kMillisecond);

// A selected meeting of two hours opened in the window's detail column: the transcript read and
// parsed, the header, tab row, rail and speakers panel laid out at 900 points, then drawn; and the
// notes tab of the same meeting with its grounding against the transcript.
void BM_MeetingDetailOfTwoHours(benchmark::State& state) {
    MeetingViewsSetting setting;
    const auto root = setting.home.path() / "meetings";
    MeetingStore::Folder folder{root / "2026-03-05 14-07 zoom.us"};
    std::filesystem::create_directories(folder.url);
    auto meta = MeetingStore::Meta::fresh(platform::Date{}, "zoom.us");
    meta.seconds = 7200;
    meta.voices = {{"Собеседник 1", 3000}, {"Собеседник 2", 2000}};
    MeetingStore::writeMeta(meta, folder);
    std::ofstream(folder.transcriptURL()) << twoHourTranscript();
    std::string notes = "# Заметки\n\n";
    for (int i = 0; i < 200; ++i) {
        notes += "- Анна Петрова и Борис обсудили бюджет отдела " + std::to_string(i) + "\n";
    }
    std::ofstream(folder.url / "notes.md") << notes;
    MeetingsState meetings(root);
    meetings.reload();
    meetings.setSpeakersOpen(true);
    const bool onNotes = state.range(0) == 1;
    meetings.kind.set(onNotes ? std::optional(MeetingNotes::Kind::notes) : std::nullopt);
    Water w(false, MarletMaterialPalette::current(), false);
    for (auto _ : state) {
        auto window = platform::ui::HostingWindow::make(
            {.frame = {{0, 0}, {900, 560}}}, platform::ui::View(MeetingDetail{meetings, *meetings.selectedRow(), w, nullptr}));
        window->layoutIfNeeded();
        auto image = window->render(1);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_MeetingDetailOfTwoHours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Checking the 21 model files of the voice splitter against their digests.
void BM_VerifyVoiceSplitterModels(benchmark::State& state) {
    MeetingViewsSetting setting;
    const auto models = setting.home.path() / "models";
    const auto files = marlet::testing::writeVoiceSplitterModels(models);
    for (auto _ : state) {
        benchmark::DoNotOptimize(VoiceSplitter::verifyModels(models, files));
    }
}
BENCHMARK(BM_VerifyVoiceSplitterModels)->Unit(benchmark::kMicrosecond);

#ifdef VOICE_SPLITTER_ARCHIVE_DIR
// The same check on the models of the archive the build packs (four weight files of 1.25 MiB).
void BM_VerifyPackedVoiceSplitterModels(benchmark::State& state) {
    MeetingViewsSetting setting;
    const auto built = marlet::testing::builtVoiceSplitterArchive();
    const auto support = setting.home.path() / "support";
    std::filesystem::create_directories(support);
    const auto download = support / built.artifact.archiveName();
    std::filesystem::copy_file(built.archive, download);
    if (VoiceSplitter::installArchive(download, built.artifact, support, built.files).kind !=
        VoiceSplitter::InstallResult::Kind::installed) {
        state.SkipWithError("the packed archive did not install");
        return;
    }
    const auto models = VoiceSplitter::modelsDirectory(built.artifact.version, support);
    for (auto _ : state) {
        benchmark::DoNotOptimize(VoiceSplitter::verifyModels(models, built.files));
    }
}
BENCHMARK(BM_VerifyPackedVoiceSplitterModels)->Unit(benchmark::kMillisecond);
#endif

// Grounding 20 KB of notes in 1 MB of transcript.
void BM_GroundNotesInTranscript(benchmark::State& state) {
    std::string transcript;
    for (int i = 0; transcript.size() < (1u << 20); ++i) {
        transcript += "**00:0" + std::to_string(i % 10) + " Собеседник:** Пётр и Мария обсуждают Globex и проект " +
                      std::to_string(i) + "\n";
    }
    std::string notes;
    for (int i = 0; notes.size() < 20 * 1024; ++i) {
        notes += "- Пётр подготовит отчёт для Globex, Анна " + std::to_string(i) + " проверит Initech\n";
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeetingGrounding::ungrounded(notes, transcript, ""));
    }
}
BENCHMARK(BM_GroundNotesInTranscript)->Unit(benchmark::kMillisecond);

} // namespace
