// The speech model sheet with 20 rows laid out and drawn at 2×, against a blank bitmap of the
// window's size at the same scale; and the meeting model decision over the catalogue with files on
// disk, against one look at whether a file exists.
#include "dictation/ModelChoice.hpp"
#include "models/MeetingModelInstaller.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Shape.hpp"
#include "settingswindow/models/V4ModelManager.hpp"
#include "tests/support/TempHome.hpp"

#include <benchmark/benchmark.h>
#include <memory>

using namespace marlet;

namespace {

namespace fs = std::filesystem;

// Both sheet benchmarks draw at this size and at scale 2, so each fills 1600 × 1280 pixels and
// their times can be compared.
constexpr platform::ui::Size sheetWindowSize{800, 640};

// Members are built in the order declared, and `st` reads the active clock in its initialiser, so
// `platform` has to stand before it. They go in the reverse order, which leaves `home`, the folder
// everything is written under, until last.
struct ModelsBenchSetting {
    marlet::testing::TempHome home;
    platform::Platform platform{std::make_shared<platform::ManualClock>()};
    PrefsState st{platform::Clock::active().now()};
    fs::path modelsDir = home.path() / "models";

    ModelsBenchSetting() {
        platform::Environment::current().set("TMPDIR", home.path().string());
        // Starts out empty: the sheet benchmarks leave it that way, and the file benchmarks put a
        // few bytes into it under model file names.
        fs::create_directories(modelsDir);
    }
};

// Twenty rows in every state the sheet shows: on disk or not, protected or deletable, with or
// without a download, catalogue models and left-over files.
std::vector<RecognitionStorage::Item> twentyRows() {
    using Protection = RecognitionStorage::Protection;
    // Picked by `at % 5`, so each entry, the unprotected one included, falls to four of the twenty
    // rows.
    const std::optional<Protection> protections[] = {std::nullopt, Protection::dictation, Protection::fallback,
                                                     Protection::meeting, Protection::liveText};
    std::vector<RecognitionStorage::Item> rows;
    // The cycles of 4 and 5 share no factor, so twenty rows meet each pairing of the two
    // remainders exactly once. Row 7, for example, has no model ID (7 % 4 is 3), is downloaded (7
    // % 3 is 1), takes `Protection::fallback` (7 % 5 is 2) and holds 574041202 bytes.
    for (int at = 0; at < 20; ++at) {
        RecognitionStorage::Item item;
        item.id = "row-" + std::to_string(at);
        // Rows 3, 7, 11, 15 and 19 belong to no catalogue model. `canRedownload` below uses the
        // same test, so a row without a model ID never offers to fetch the file again.
        item.modelID = at % 4 == 3 ? std::nullopt : std::optional("model-" + std::to_string(at));
        item.title = "Whisper model " + std::to_string(at);
        item.downloadSize = "547 МБ";
        item.url = "/models/ggml-" + std::to_string(at) + ".bin";
        item.managedRoot = "/models";
        item.downloaded = at % 3 != 0;
        item.protection = protections[at % 5];
        // Adding the index gives each downloaded row a size of its own; the seven rows that are
        // not downloaded (0, 3, up to 18) report zero.
        item.bytes = item.downloaded ? 574041195 + at : 0;
        item.downloadAvailable = true;
        item.canRedownload = at % 4 != 3;
        rows.push_back(std::move(item));
    }
    return rows;
}

std::vector<MeetingModelEntry> meetingCatalogue() {
    std::vector<MeetingModelEntry> entries;
    // Entries of every engine are kept, in the catalogue's order; the last field marks the Whisper
    // ones. The values are matched by position, so they must follow the field order of
    // `MeetingModelEntry`.
    for (const auto& model : ModelChoice::all()) {
        entries.push_back(
            {model.id, model.filename, model.url, model.sha256, model.engine == ASREngine::whisper});
    }
    return entries;
}

} // namespace

static void BM_SheetBlankBitmapBaseline(benchmark::State& state) {
    ModelsBenchSetting setting;
    for (auto _ : state) {
        // Built anew in each pass, as in the sheet benchmark, so the cost of making a renderer is
        // in both times and drops out of the difference.
        platform::ui::ImageRenderer renderer(platform::ui::Shape::rectangle().fill(platform::ui::Color::clear()));
        benchmark::DoNotOptimize(renderer.render(sheetWindowSize, 2, platform::ui::Color::windowBackground()));
    }
}
BENCHMARK(BM_SheetBlankBitmapBaseline)->Unit(benchmark::kMillisecond);

static void BM_SheetLayoutAndDrawWith20Rows(benchmark::State& state) {
    ModelsBenchSetting setting;
    // Matches row 1 of `twentyRows`, which is downloaded and protected for dictation, so the sheet
    // is drawn with its chosen model among the rows.
    setting.st.modelID.set("model-1");
    setting.st.modelStorageItems.set(twentyRows());
    // Keeps a pointer to the setting's state, so the setting must outlive it. The actions do
    // nothing and `ask` answers with the dialog's cancel action, so drawing the sheet changes no
    // files.
    V4ModelManager sheet{.st = &setting.st,
                         .p = V4Palette::current(platform::ui::ColorScheme::light),
                         .select = [](const std::string&) {},
                         .remove = [](const std::string&) {},
                         .downloadBridge = [] {},
                         .refresh = [] {},
                         .close = [] {},
                         .ask = [](const MarletDialogSpecification& dialog) { return dialog.cancelAction; }};
    for (auto _ : state) {
        platform::ui::ImageRenderer renderer(sheet);
        benchmark::DoNotOptimize(renderer.render(sheetWindowSize, 2, platform::ui::Color::windowBackground()));
    }
}
BENCHMARK(BM_SheetLayoutAndDrawWith20Rows)->Unit(benchmark::kMillisecond);

static void BM_OneFileExistsBaseline(benchmark::State& state) {
    ModelsBenchSetting setting;
    const auto file = setting.modelsDir / "ggml-tiny.bin";
    (void)platform::Files::writeAtomically(file, "model");
    for (auto _ : state) {
        // The same call that `onDisk` makes for one catalogue entry, here for a file that is
        // there.
        benchmark::DoNotOptimize(platform::Files::exists(file));
    }
}
BENCHMARK(BM_OneFileExistsBaseline)->Unit(benchmark::kMicrosecond);

// Only the last Whisper entry is on disk, so the decision looks at every Whisper file.
static void BM_MeetingNeedOverTheCatalogueWithFilesOnDisk(benchmark::State& state) {
    ModelsBenchSetting setting;
    // Copied out of the catalogue once, before the loop, so the time covers the decision and its
    // looks at the disk, not the building of the list.
    const auto catalogue = meetingCatalogue();
    (void)platform::Files::writeAtomically(setting.modelsDir / "ggml-tiny.bin", "model");
    (void)platform::Files::writeAtomically(setting.modelsDir / "ggml-old.bin", "left over");
    // Goes to the disk on every call and keeps no answers. It asks by the entry's file name, so
    // `ggml-old.bin` counts only if some entry bears that name.
    const auto onDisk = [&setting](const MeetingModelEntry& entry) {
        return platform::Files::exists(setting.modelsDir / entry.filename);
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(MeetingModelPolicy::need(catalogue, onDisk, false));
    }
}
BENCHMARK(BM_MeetingNeedOverTheCatalogueWithFilesOnDisk)->Unit(benchmark::kMicrosecond);
