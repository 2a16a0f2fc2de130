/*
 * Turns the month's statistics into a picture to share and hands it to the pasteboard or to a
 * file. Both exports take the same path: shareImage() gathers the card's texts, the render effect
 * draws it, and pngData() encodes it, with an empty result at any step ending the export. The
 * statistics are read again from the store on each call, and no state is kept between calls.
 * Saving has a second half, finishSave(), which runs when the save panel answers.
 */
#include "settingswindow/home/V4ShareSheet.hpp"

#include "common/Log.hpp"
#include "common/StatsLocale.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/PasteboardItem.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "settingswindow/V4RootStatistics.hpp"

#include <cmath>
#include <cstdio>

namespace marlet {
namespace {

// The user's own picture: readable by others, as a saved document is.
constexpr unsigned savedFileMode = 0644;

std::string paceValue(double factor) {
    return V4StatsModel::decimalText(factor, 1) + "×";
}

} // namespace

V4StatsModel V4ShareSheet::statsModel() const {
    return V4RootStatistics::model(*st);
}

// False both when there is no speed-up to compare and when the factor is infinite or not a number,
// so a card never boasts of one. A true result also means that voiceSpeedup() holds a value.
bool V4ShareSheet::offersPace(const V4StatsModel& model) const {
    std::optional<double> factor = model.voiceSpeedup();
    return factor && std::isfinite(*factor);
}

// The order of the checks below is the order on the card: words, pace, meetings, layout. Looping
// over the set would sort the keys by name and put layout first.
std::vector<std::pair<std::string, std::string>>
V4ShareSheet::imageFacts(const std::set<std::string>& show) const {
    V4StatsModel model = statsModel();
    const MonthlyStatsMonth& record = model.record;
    std::vector<std::pair<std::string, std::string>> facts;
    if (show.contains("words")) {
        // Value and label are kept apart because the card takes them as a pair; only the label
        // depends on the count, so 1 gives "1" with "word by voice".
        facts.emplace_back(
            V4StatsModel::numberText(record.dictatedWords),
            V4Text("%@")
                .filled({V4Text::plural(record.dictatedWords, "word by voice", "words by voice")})
                .resolved());
    }
    // Asking for pace is not enough: it is in the default choices even when the month has none to
    // show. The check also makes the dereference below valid.
    if (show.contains("pace") && offersPace(model)) {
        facts.emplace_back(paceValue(*model.voiceSpeedup()), V4Text("faster than by hand").resolved());
    }
    if (show.contains("meet")) {
        facts.emplace_back(V4StatsModel::durationText(record.meetingSeconds),
                           V4Text("of meetings transcribed").resolved());
    }
    if (show.contains("layout")) {
        facts.emplace_back(
            std::to_string(record.layoutCorrections),
            V4Text("%@")
                .filled({V4Text::plural(record.layoutCorrections, "layout fix", "layout fixes")})
                .resolved());
    }
    return facts;
}

// The same facts as imageFacts(), but each as one line for its checkbox, number included. A new
// fact needs a branch in both.
V4Text V4ShareSheet::toggleText(const std::string& key, const V4StatsModel& model) const {
    const MonthlyStatsMonth& record = model.record;
    if (key == "words") {
        return V4Text("%@ %@ by voice")
            .filled({V4StatsModel::numberText(record.dictatedWords),
                     V4Text::plural(record.dictatedWords, "word", "words")});
    }
    if (key == "pace") {
        return V4Text("%@× faster than by hand")
            .filled({V4StatsModel::decimalText(model.voiceSpeedup().value_or(0), 1)});
    }
    if (key == "meet") {
        return V4Text("%@ of meetings transcribed")
            .filled({V4StatsModel::durationText(record.meetingSeconds)});
    }
    // Any key not matched above ends here, so a new one has to be handled before this line.
    return V4Text("%@ %@").filled({std::to_string(record.layoutCorrections),
                                   V4Text::plural(record.layoutCorrections, "layout fix", "layout fixes")});
}

V4ShareImage V4ShareSheet::shareImage(const Choices& choices) const {
    V4StatsModel model = statsModel();
    // A background the person has picked wins, false included; only when none is picked does the
    // card follow the palette.
    return {choices.format, choices.night.value_or(p.dark), imageFacts(choices.show),
            V4StatsModel::durationText(model.savedSeconds()),
            V4Text("in %@ %@")
                .filled({V4Text::monthIn(model.month, StatsLocale::englishMonthName(model.month)),
                         std::to_string(platform::Calendar::current().components(model.month).year)})
                .resolvedWithContext("share card month")};
}

// The size is already in pixels, so the scale stays 1; a scale of 2 would double both sides of the
// picture.
std::optional<ui::Bitmap> V4ShareSheet::renderCard(const V4ShareImage& image) {
    return ui::ImageRenderer(image).render(pixelSize(image.format), 1);
}

std::optional<std::string> V4ShareSheet::pngData(const Choices& choices) const {
    // Goes through the effect and not straight to renderCard(), so a replaced drawing function
    // serves both copying and saving.
    std::optional<ui::Bitmap> bitmap = effects.render(shareImage(choices));
    if (!bitmap) {
        return std::nullopt;
    }
    return bitmap->pngData();
}

std::string V4ShareSheet::suggestedName(platform::Date month) {
    platform::Calendar::Components parts = platform::Calendar::current().components(month);
    // The month is padded to two digits, so that 3 becomes "03" and files sorted by name stay in
    // month order; unpadded, "10" would come before "3".
    char number[8];
    std::snprintf(number, sizeof number, "%02d", parts.month);
    return "marlet-" + std::to_string(parts.year) + "-" + number + ".png";
}

void V4ShareSheet::copyImage(const Choices& choices, std::function<void(InterfaceText)> done) const {
    // The picture is made before the pasteboard is cleared, so when none comes out the person
    // keeps what was copied earlier.
    std::optional<std::string> bytes = pngData(choices);
    if (!bytes) {
        return;
    }
    platform::Pasteboard& pasteboard = platform::Desktop::current().pasteboard();
    pasteboard.clearContents();
    auto item = platform::PasteboardItem::make();
    item->setData(std::string(platform::Pasteboard::pngType), std::move(*bytes));
    pasteboard.writeObjects({item});
    done(V4Text("Image copied — paste it into a post or chat"));
}

void V4ShareSheet::saveImage(const Choices& choices, std::function<void(InterfaceText)> done) const {
    // Drawn before the panel opens, so the file holds the picture as it was on the click, even if
    // the statistics change while the panel is up.
    std::optional<std::string> bytes = pngData(choices);
    if (!bytes) {
        return;
    }
    platform::Windows& windows = platform::Desktop::current().windows();
    // The panel belongs to the window in use; when no window has the keyboard, the main window
    // takes its place.
    std::shared_ptr<platform::Window> on = windows.keyWindow();
    if (!on) {
        on = windows.mainWindow();
    }
    // The callback owns the bytes and the report function and does not capture this, because the
    // sheet's value may be gone when the person answers the panel.
    platform::Desktop::current().savePanels().begin(
        {suggestedName(statsModel().month), {std::string(platform::Pasteboard::pngType)}}, on,
        [bytes = std::move(*bytes), done = std::move(done)](std::optional<std::filesystem::path> file) {
            finishSave(bytes, std::move(file), done);
        });
}

void V4ShareSheet::finishSave(const std::string& bytes, std::optional<std::filesystem::path> file,
                              const std::function<void(InterfaceText)>& done) {
    // No file means the panel was dismissed, which is neither a save nor a failure, so the status
    // line stays as it was.
    if (!file) {
        return;
    }
    // Through a temporary file beside it, so a write that fails part-way leaves the old file whole.
    auto written = platform::Files::writeAtomically(*file, bytes, savedFileMode);
    // The status names only the file, without its folders, and is worded for success and failure
    // alike.
    const V4Text status =
        (written ? V4Text("Saved: %@") : V4Text("Not saved: %@")).filled({file->filename().string()});
    // The log gets the failed operation and its error number, but not the file's name or place.
    if (!written) {
        Log::write("settings: share image not saved - " + written.error().operation + " errno " +
                   std::to_string(written.error().code));
    }
    done(status);
}

} // namespace marlet
