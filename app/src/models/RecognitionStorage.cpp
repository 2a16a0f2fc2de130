/*
 * Lists the models that take or could take disk space, measures them and deletes them. items()
 * puts catalogue models first, then the streaming model, then leftovers of the models folder, and
 * does not measure; withSizes() walks the disk for that. deleteItem() looks its row up in such a
 * list and checks it again before touching a file. Audio and history are measured apart from the
 * rows.
 */
#include "models/RecognitionStorage.hpp"

#include "common/ByteCount.hpp"
#include "common/Localization.hpp"
#include "common/StatsLocale.hpp"
#include "models/ModelPerformance.hpp"
#include "models/NativePilotAssets.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/OwnFolder.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>
#include <set>

namespace marlet::RecognitionStorage {
namespace {

namespace fs = std::filesystem;
using platform::Files;

// The first reason that applies wins. A model both selected and used for meetings therefore shows
// dictation, or fallback when the worker makes the final text, and `busy` hides every other
// reason. An empty meetingModelID equals no id.
std::optional<Protection> modelProtection(const Sources& sources, const std::string& id,
                                          const std::optional<std::string>& meetingModelID, bool busy) {
    if (busy) {
        return Protection::busy;
    }
    if (id == sources.selectedID) {
        return sources.workerFinal ? Protection::fallback : Protection::dictation;
    }
    if (id == meetingModelID || id == sources.whisperActiveModelID) {
        return Protection::meeting;
    }
    return std::nullopt;
}

// When dictation runs on an in-process Parakeet model, meetings use the first model on disk.
std::optional<std::string> meetingModel(const Sources& sources) {
    auto selected = std::find_if(sources.catalogue.begin(), sources.catalogue.end(),
                                 [&](const CatalogueModel& m) { return m.id == sources.selectedID; });
    if (selected == sources.catalogue.end() || !selected->sherpa) {
        return std::nullopt;
    }
    // Catalogue order decides, and the answer may be the selected model itself. modelProtection()
    // then still reports it as selected, since it tests that first.
    for (const auto& model : sources.catalogue) {
        if (sources.isDownloaded(model)) {
            return model.id;
        }
    }
    return std::nullopt;
}

// A sherpa model can be found in a folder other than its place in the models folder. Its row then
// points there, is protected as shared and loses its managed root. A copy that also lies in the
// models folder gets a row of its own, so it can be seen and handled separately.
void appendCatalogueRows(std::vector<Item>& rows, const Sources& sources, bool busy) {
    auto meetingID = meetingModel(sources);
    for (const auto& model : sources.catalogue) {
        fs::path managed = sources.modelsDir / model.filename;
        std::optional<fs::path> external = model.sherpa ? sources.sherpaModelFolder(model) : std::nullopt;
        // Both paths are normalised as text, so "a/./b" equals "a/b". Without this a model in its
        // usual place would be taken for a shared one.
        if (external && external->lexically_normal() == managed.lexically_normal()) {
            external.reset();
        }
        auto protection = modelProtection(sources, model.id, meetingID, busy);
        const std::string downloadSize = ModelPerformance::downloadSizeText(model.id);
        Item row{model.id,
                 model.id,
                 model.menuTitle,
                 downloadSize,
                 managed,
                 sources.modelsDir,
                 sources.isDownloaded(model),
                 protection,
                 0,
                 true,
                 true};
        if (!external) {
            rows.push_back(std::move(row));
            continue;
        }
        row.url = *external;
        row.managedRoot.reset();
        row.protection = Protection::shared;
        rows.push_back(std::move(row));
        if (Files::exists(managed)) {
            // The suffix keeps this id apart from the model's own row. The row carries no model
            // id, and its presence is judged by the files in this very folder.
            rows.push_back({model.id + "-download", std::nullopt, model.menuTitle, downloadSize, managed,
                            sources.modelsDir, sources.sherpaFilesPresent(managed), protection, 0, true,
                            true});
        }
    }
}

// Reasons rank as busy, then final dictation text, then live text. The last applies only when the
// worker can run and its engine is parakeet.
Item streamingRow(const Sources& sources, bool busy) {
    std::optional<Protection> protection;
    if (busy) {
        protection = Protection::busy;
    } else if (sources.workerFinal) {
        protection = Protection::dictation;
    } else if (sources.nativePilotCanRun && sources.workerEngine == NativePilotEngine::parakeet) {
        protection = Protection::liveText;
    }
    return {std::string(streamingRowID),
            std::nullopt,
            std::string(streamingTitle),
            formatBytes(NativePilotAssets::artifact().bytes),
            NativePilotAssets::modelURL(),
            NativePilotAssets::folderURL(),
            NativePilotAssets::readiness() == NativePilotAssetReadiness::ready,
            protection,
            0,
            true,
            true};
}

// Finds what the catalogue does not know: entries ending in ".bin" and folders. "old.bin" and a
// folder "old" get rows, "notes.txt" does not. A models folder that cannot be listed adds nothing.
void appendLeftovers(std::vector<Item>& rows, const Sources& sources, bool busy) {
    std::set<std::string> catalogueFiles;
    for (const auto& model : sources.catalogue) {
        catalogueFiles.insert(model.filename);
    }
    auto names = Files::list(sources.modelsDir); // sorted by name
    for (const auto& name : names.value_or(std::vector<std::string>{})) {
        fs::path path = sources.modelsDir / name;
        std::error_code error;
        auto status = fs::symlink_status(path, error);
        // Catalogue names already have their rows. Links are passed over because what they lead to
        // may lie outside the models folder.
        if (name.starts_with('.') || catalogueFiles.contains(name) || (!error && fs::is_symlink(status))) {
            continue;
        }
        if (path.extension() != ".bin" && (error || !fs::is_directory(status))) {
            continue;
        }
        // The prefix keeps a file named like a model, say "q5", from sharing that model's row id.
        rows.push_back({"legacy-" + name, std::nullopt, name, "", path, sources.modelsDir, true,
                        busy ? std::optional(Protection::busy) : std::nullopt, 0, true, false});
    }
}

// The length of a binary property list holding the strings as an array, as the system writes it:
// header, objects (equal strings once), offset table and trailer.
std::int64_t binaryListBytes(const std::vector<std::string>& strings) {
    auto intBytes = [](std::uint64_t value) -> std::int64_t {
        return value < 0x100 ? 1 : value < 0x10000 ? 2 : value < 0x100000000ull ? 4 : 8;
    };
    auto markerBytes = [&](std::uint64_t count) -> std::int64_t {
        // A count below 15 fits into the marker byte itself. From 15 on an integer follows with a
        // marker of its own, so 15 takes 3 bytes and 300 takes 4.
        return count < 15 ? 1 : 2 + intBytes(count);
    };
    std::set<std::string> unique(strings.begin(), strings.end());
    std::uint64_t objects = 1 + unique.size();
    std::int64_t refBytes = intBytes(objects);
    std::int64_t length =
        8 + markerBytes(strings.size()) + refBytes * static_cast<std::int64_t>(strings.size());
    for (const auto& text : unique) {
        // ASCII text takes one byte per character, anything else two per UTF-16 unit, and the
        // count is in units. "да" is 2 units, so 1 + 4 bytes.
        bool ascii = std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; });
        std::uint64_t units = ascii ? text.size() : platform::Text::toUtf16(text).size();
        length += markerBytes(units) + static_cast<std::int64_t>(ascii ? units : 2 * units);
    }
    // The length so far is where the offset table starts, and it sets the width of each offset.
    return length + intBytes(static_cast<std::uint64_t>(length)) * static_cast<std::int64_t>(objects) + 32;
}

// Looks only at the folder's direct entries. A folder that cannot be listed counts as 0.
std::int64_t wavBytes(const fs::path& folder, const std::function<bool(const std::string&)>& counts) {
    std::int64_t total = 0;
    for (const auto& name : Files::list(folder).value_or(std::vector<std::string>{})) {
        if (name.ends_with(".wav") && counts(name)) {
            total += diskUsage(folder / name);
        }
    }
    return total;
}

std::error_code refusal() {
    return std::make_error_code(std::errc::permission_denied);
}

} // namespace

std::vector<Item> items(bool busy, const Sources& sources) {
    std::vector<Item> rows;
    appendCatalogueRows(rows, sources, busy);
    rows.push_back(streamingRow(sources, busy));
    auto readiness = NativePilotAssets::readiness();
    for (auto& row : rows) {
        if (row.id == streamingRowID) {
            // A download is offered only where the library that would run the model is present.
            // Other rows keep the value they were built with.
            row.downloadAvailable = readiness != NativePilotAssetReadiness::runtimeMissing;
        } else if (row.modelID == parakeetModelID) {
            row.downloadAvailable = sources.sherpaLibraryAvailable;
        }
    }
    appendLeftovers(rows, sources, busy);
    return rows;
}

std::vector<Item> withSizes(std::vector<Item> rows) {
    for (auto& row : rows) {
        row.bytes = diskUsage(row.url);
    }
    return rows;
}

// Links count as 0 and are not followed, so nothing outside `url` is added. A missing path is 0 as
// well.
std::int64_t diskUsage(const fs::path& url) {
    std::error_code error;
    auto status = fs::symlink_status(url, error);
    if (error || fs::is_symlink(status)) {
        return 0;
    }
    if (fs::is_regular_file(status)) {
        return fileSizeOnDisk(url);
    }
    if (!fs::is_directory(status)) {
        return 0;
    }
    std::int64_t total = 0;
    // An error ends the walk, and the sum reached so far is returned. Links to folders are not
    // entered by default.
    for (fs::recursive_directory_iterator it(url, error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        // is_regular_file() follows links, so a link to a file has to be ruled out separately.
        if (it->is_regular_file(entryError) && !it->is_symlink(entryError)) {
            total += fileSizeOnDisk(it->path());
        }
    }
    return total;
}

std::expected<void, std::error_code> deleteItem(std::string_view id, const std::vector<Item>& rows) {
    auto row = std::find_if(rows.begin(), rows.end(), [&](const Item& item) { return item.id == id; });
    // The file must lie directly in its managed root once ".." is folded: with root "/m", both
    // "/m/../x" and "/m/a/b" are refused. managedRoot is read only after isDeletable() has agreed.
    if (row == rows.end() || !row->isDeletable() ||
        row->url.lexically_normal().parent_path() != row->managedRoot->lexically_normal()) {
        return std::unexpected(refusal());
    }
    // Only in a models folder of the person's own, reached as every folder of theirs is, and never
    // what a link in the row's own name leads to.
    std::error_code error;
    if (!platform::OwnFolder::open(*row->managedRoot) ||
        fs::is_symlink(fs::symlink_status(row->url, error))) {
        return std::unexpected(refusal());
    }
    auto removed = platform::Files::removeAll(row->url);
    // The streaming model's manifest goes with it, and only after the model was removed. A
    // manifest that is already absent is no failure; any other error is reported although the
    // model is gone.
    if (removed && row->id == streamingRowID) {
        auto manifest = platform::Files::remove(*row->managedRoot / NativePilotAssets::manifestFileName);
        if (!manifest && !manifest.error().isNotFound()) {
            removed = std::move(manifest);
        }
    }
    if (!removed) {
        return std::unexpected(std::error_code(removed.error().code, std::generic_category()));
    }
    return {};
}

// Every ".wav" among the saved recordings counts, but in the temporary folder only those with the
// two prefixes, since other files may lie there. The history's size is computed from its strings,
// not read from disk.
AudioUsage audioUsage(const fs::path& savedRecordings, const fs::path& temporary,
                      const std::vector<std::string>& history) {
    return {wavBytes(savedRecordings, [](const std::string&) { return true; }),
            wavBytes(temporary,
                     [](const std::string& name) {
                         return name.starts_with("marlet_rec_") || name.starts_with("marlet_hold_");
                     }),
            binaryListBytes(history)};
}

// Negative counts are shown as 0. Russian, English and Ukrainian use the units below, and other
// languages leave the whole text to formatByteCount().
std::string formatBytes(std::int64_t bytes) {
    std::string language = StatsLocale::language();
    if (language != "ru" && language != "en" && language != "uk") {
        return formatByteCount(std::max<std::int64_t>(bytes, 0), 3);
    }
    constexpr std::array<std::string_view, 5> latin = {"B", "KB", "MB", "GB", "TB"};
    constexpr std::array<std::string_view, 5> cyrillic = {"Б", "КБ", "МБ", "ГБ", "ТБ"};
    const auto& units = language == "en" ? latin : cyrillic;
    double value = static_cast<double>(std::max<std::int64_t>(bytes, 0));
    std::size_t unit = 0;
    // Steps of 1024 that stop at the last unit, so larger values stay in TB. 1023 remains in bytes
    // without a fraction, 1536 becomes 1.5 KB, and the shipped 713975456 bytes become 680.9 MB.
    while (value >= 1024 && unit + 1 < units.size()) {
        value /= 1024;
        ++unit;
    }
    std::string number =
        formatLocalizedNumber(value, unit == 0 ? 0 : 1, Localization::localeIdentifier(language), false);
    // If the number cannot be formatted, "0" keeps the unit from standing alone.
    return (number.empty() ? "0" : number) + " " + std::string(units[unit]);
}

} // namespace marlet::RecognitionStorage
