#pragma once

#include "common/InterfaceText.hpp"
#include "diagnostics/CrashDiagnosticEvent.hpp"
#include "diagnostics/CrashDiagnosticsStore.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The process-wide front of crash diagnostics: the person's switch, the one store of the process,
// breadcrumbs from other areas, the clean-shutdown mark at quit and the export of the report to a
// file the person chooses. Only the released application keeps records.
namespace CrashDiagnostics {

inline constexpr std::string_view enabledKey = "crashDiagnosticsEnabled";
inline constexpr std::string_view reportFileName = "Marlet-diagnostic.json";
inline constexpr std::string_view reportContentType = "public.json";

// What the export asks of a save panel.
struct SaveRequest {
    std::string proposedName;
    std::string title;
    std::string message;
    std::string contentType;
};
// Shows a save panel (not modal) and calls back on the main thread with the chosen file, or none
// when the person cancelled.
using SavePanel =
    std::function<void(const SaveRequest&, std::function<void(std::optional<std::filesystem::path>)>)>;

// The stored switch; true when nothing, or a value of another type, is stored. Any thread.
bool isEnabled();
// Main thread.
void setEnabled(bool enabled);
// At launch: makes the store and applies the switch to it.
void start();
// Any thread; dropped before start and in builds without a store.
void record(CrashDiagnosticEvent event);
// The last cleanup step of the process that owns the runtime; returns when the record is on disk.
void markCleanShutdown();
// Main thread; returns at once. Builds the report, asks the save panel for a file and writes it.
void exportReport();

// The store of the process, made on first use; none unless the main bundle is "com.marlet".
std::shared_ptr<CrashDiagnosticsStore> shared();
std::shared_ptr<CrashDiagnosticsStore> makeStore();

// Set by the composition root: the save panel, and who shows the export's failure text (an empty
// text when an export starts). Both run on the main thread.
void setSavePanel(SavePanel panel);
void setExportFailureHandler(std::function<void(const InterfaceText&)> handler);
std::int64_t settingGeneration();
bool exportInProgress();

} // namespace CrashDiagnostics
} // namespace marlet
