/*
 * Gives the app one shared crash diagnostics store and runs the export of its report. An export
 * starts on the main thread, builds the report on the utility queue, returns to the main thread
 * for the save panel and writes the chosen file on the utility queue. `exporting` holds off a
 * second export until the panel closes or the attempt ends, and the generation taken at the start
 * drops an export if the setting was changed on the way.
 */
#include "diagnostics/CrashDiagnostics.hpp"

#include "common/AppIdentity.hpp"
#include "common/Localization.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace marlet::CrashDiagnostics {
namespace {

using platform::DispatchQueue;
using Data = std::expected<std::string, CrashDiagnosticFiles::Failure>;

// `record` and `markCleanShutdown` reach only the part under the lock; the export and the setting
// use the rest, with no lock, and so must stay on the main thread.
struct State {
    std::mutex lock; // guards `made` and `store`
    bool made = false;
    std::shared_ptr<CrashDiagnosticsStore> store;
    // Main thread only.
    std::int64_t generation = 0;
    bool exporting = false;
    SavePanel panel;
    std::function<void(const InterfaceText&)> failure = [](const InterfaceText&) {};
};

State& state() {
    return platform::Platform::current().shared<State>();
}

DispatchQueue& utility() {
    return DispatchQueue::global(platform::QualityOfService::utility);
}

// The generation catches what the setting alone would miss: switched off and on again, it goes
// from 5 to 7, and an export begun at 5 is dropped though diagnostics are enabled.
bool stillWanted(std::int64_t generation) {
    return isEnabled() && state().generation == generation;
}

void writeReport(std::string data, std::filesystem::path file) {
    utility().async([data = std::move(data), file = std::move(file)] {
        if (!CrashDiagnosticFiles::writeAtomically(data, file)) {
            // The handler belongs to the main thread, so the failure is reported there.
            // `exporting` is false by now, so another export may already be under way.
            DispatchQueue::main().async([] {
                state().failure(
                    TableText{"diagnostics.failed", "В эту папку не сохранилось. Выберите другую."});
            });
        }
    });
}

void offerReport(std::string data, std::int64_t generation) {
    auto& s = state();
    if (!s.panel) {
        s.exporting = false; // no panel to show: as if it closed without a file
        return;
    }
    SaveRequest request{
        std::string(reportFileName), Localization::string("diagnostics.export", "Сохранить отчёт…"),
        Localization::string("diagnostics.contents",
                             "В отчёте: версии Marlet и macOS, тип процессора и объём памяти, "
                             "состояния разрешения и защиты от зависания, коды ошибки и позиции "
                             "сбоя в коде Marlet, если они доступны. Тексты, аудио, снимки "
                             "экрана и обычные журналы не включаются. Файл сохраняется в "
                             "выбранную папку; Marlet его не отправляет."),
        std::string(reportContentType)};
    // The panel must call back on the main thread, and also when it closes without a file: until
    // then `exporting` stays true and further exports return at once.
    s.panel(request, [data = std::move(data), generation](std::optional<std::filesystem::path> file) mutable {
        state().exporting = false;
        // Asked again because the setting can change while the panel is open.
        if (file && stillWanted(generation)) {
            writeReport(std::move(data), std::move(*file));
        }
    });
}

void reportBuilt(Data data, std::int64_t generation) {
    auto& s = state();
    // Each way out that shows no panel has to clear `exporting`, or no later export could start.
    if (!stillWanted(generation)) {
        s.exporting = false;
        return;
    }
    if (!data) {
        s.exporting = false;
        s.failure(TableText{"diagnostics.failed.build", "Отчёт не собрался. Попробуйте ещё раз."});
        return;
    }
    offerReport(std::move(*data), generation);
}

} // namespace

bool isEnabled() {
    // Diagnostics count as enabled until a value is stored.
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

void setEnabled(bool enabled) {
    auto& s = state();
    // Going past the maximum would be undefined for a signed number, and a repeated generation
    // could make an old export look current.
    if (s.generation == INT64_MAX) {
        std::abort();
    }
    // Raised on every call, even when the value stays the same, so any export under way is
    // dropped.
    ++s.generation;
    (void)platform::Defaults::standard().set(enabledKey, enabled);
    if (auto store = shared()) {
        store->setEnabled(enabled);
    }
}

void start() {
    if (auto store = shared()) {
        store->setEnabled(isEnabled());
    }
}

void record(CrashDiagnosticEvent event) {
    if (auto store = shared()) {
        store->record(event);
    }
}

void markCleanShutdown() {
    if (auto store = shared()) {
        store->markCleanShutdown();
    }
}

void exportReport() {
    auto& s = state();
    if (!isEnabled() || s.exporting) {
        return;
    }
    auto store = shared();
    if (!store) {
        return;
    }
    s.exporting = true;
    // An empty text tells the handler that a new attempt begins, before any new failure can
    // arrive.
    s.failure(InterfaceText());
    // Copied here because the block below runs off the main thread, where the state must not be
    // read. The block also holds the store, which keeps it alive until the report is built.
    std::int64_t generation = s.generation;
    utility().async([store, generation] {
        Data data = store->reportData();
        DispatchQueue::main().async(
            [data = std::move(data), generation]() mutable { reportBuilt(std::move(data), generation); });
    });
}

std::shared_ptr<CrashDiagnosticsStore> shared() {
    auto& s = state();
    std::lock_guard guard(s.lock);
    // `made` is kept apart from `store` because null is a valid result; testing the pointer alone
    // would run `makeStore` on each call. The lock is held meanwhile, so `makeStore` must not call
    // `shared`.
    if (!s.made) {
        s.made = true;
        s.store = makeStore();
    }
    return s.store;
}

std::shared_ptr<CrashDiagnosticsStore> makeStore() {
    // Under any other bundle identifier there is no store, and `start`, `record`,
    // `markCleanShutdown` and `exportReport` do nothing.
    if (AppIdentity::mainBundleIdentifier() != AppIdentity::appBundleIdentifier) {
        return nullptr;
    }
    auto home = platform::Files::home();
    return std::make_shared<CrashDiagnosticsStore>(
        home / "Library/Application Support/Marlet/CrashDiagnostics", home / "Library/Logs/DiagnosticReports",
        CrashDiagnosticEnvironment::current(), static_cast<std::int64_t>(::getpid()),
        [] { return platform::Clock::active().now(); }, [] { return platform::Clock::active().uptime(); });
}

void setSavePanel(SavePanel panel) {
    state().panel = std::move(panel);
}

void setExportFailureHandler(std::function<void(const InterfaceText&)> handler) {
    // The handler must be callable: it is called without a test, while a missing panel is checked
    // for.
    state().failure = std::move(handler);
}

std::int64_t settingGeneration() {
    return state().generation;
}

bool exportInProgress() {
    return state().exporting;
}

} // namespace marlet::CrashDiagnostics
