// The views of a meeting after it was recorded, as render-windows draws them: the transcript as the
// speaker rail in both schemes, the notes' markdown, and the panel that offers a transcript, notes or a
// summary, ready, busy and waiting for its model; and the return-offer plate of a dictation that lost
// its field, as an offer in both schemes and right to left, and as a notice.
#include "delivery/DeliveryTargetGate.hpp"
#include "delivery/DictationRemainder.hpp"
#include "delivery/ReturnOfferPlate.hpp"
#include "delivery/ReturnOfferPlateView.hpp"
#include "meetings/MeetingChoicePanel.hpp"
#include "meetings/panel/MeetingChoiceState.hpp"
#include "meetings/panel/MeetingChoiceView.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/views/MeetingMarkdown.hpp"
#include "meetings/views/MeetingRailView.hpp"
#include "meetings/views/MeetingSpeakers.hpp"
#include "meetings/views/MeetingTranscript.hpp"
#include "meetings/window/MeetingResultPane.hpp"
#include "platform/runtime/Date.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <memory>
#include <string>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

// Builds ten scenes from sample text and states made in memory, with no meeting stored on disk.
// The rail and the notes are made from values alone. The choice panel and the return plate are
// views that point at a state object, so their builders keep those objects in static lists that
// outlive the call. Each builder fills its state completely before it makes the view, and the
// scenes differ in the flags, scheme and direction passed in.
const std::string railTranscript =
    "> Recording: 45 min\n"
    "> Voices separated (00:10)\n"
    "**00:01 Me:** Let us start with the budget for the next quarter\n"
    "**00:04 Other side 1:** Okay\n"
    "**00:06 Me:** Then point by point\n"
    "**00:09 Other side 2:** Agreed, point by point and in detail, with the figures "
    "and dates for every department\n"
    "**00:15 Other side 1:** I will send mine today\n"
    "**00:21 Me:** Good, thank you\n";

// Covers the markdown a note may hold: two heading levels, an emphasised line, list items, bold,
// inline code, a time, a quote and a bare link. The word in backticks is also the one notes()
// passes to the view, so change both together.
const std::string sceneNotes = "# Budget for the next quarter\n"
                               "_March 4 · 45 min_\n"
                               "## Decisions\n"
                               "- The figures go **point by point**, each department on its own page.\n"
                               "- Anna sends the sales plan by `Friday` (00:09).\n"
                               "## Open\n"
                               "> Who signs off the travel budget?\n"
                               "See the shared plan at https://example.com/plan.\n";

Water sceneWater(bool dark) {
    return Water(dark, MarletMaterialPalette::current(), false);
}

ui::View rail(bool dark) {
    auto meta = MeetingStore::Meta::fresh(platform::Date{}, std::nullopt);
    // Both voices have speaking time but just the second has a recognised name, so the rail shows
    // a named speaker beside an unnamed one.
    meta.voices = {{"Other side 1", 90}, {"Other side 2", 60}};
    meta.recognisedVoices = {{"Other side 2", "Anna"}};
    // The labels listed here must be spelled as in the sample transcript, or its lines would have
    // no matching speaker in the roster.
    auto roster = MeetingSpeakers::makeRoster(&meta, "Me", "Other side",
                                              {"Me", "Other side 1", "Other side 2"}, {}, {});
    const Water w = sceneWater(dark);
    return ui::View(MeetingRailView{MeetingTranscript::parse(railTranscript), std::move(roster), w, true,
                                    MeetingResultPane::aboutLine(&meta),
                                    TableText{"meetings.voice.unknown", "голос не опознан"}})
        .padding(18)
        .frame(
            {.maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .background(w.surfaceBackdrop());
}

ui::View notes() {
    const Water w = sceneWater(false);
    return ui::View(MeetingMarkdownView{sceneNotes, w, {"Friday"}})
        .padding(18)
        .frame(
            {.maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::topLeading()})
        .background(w.surfaceBackdrop());
}

// With both flags false the panel is ready. The scenes set one flag at a time.
struct ChoiceScene {
    bool busy = false;
    bool modelMissing = false;
};

ui::View choice(ChoiceScene setup) {
    // The view keeps a pointer to its state, so the state has to outlive this call. The list holds
    // owning pointers, not the states themselves: when it grows, the pointers move and the
    // addresses already given to earlier views stay valid.
    static std::vector<std::unique_ptr<MeetingChoiceState>> states; // kept while the tool draws
    states.push_back(std::make_unique<MeetingChoiceState>());
    MeetingChoiceState& st = *states.back();
    // The panel's own lines for a 45-minute Zoom call.
    st.title.set(TableText{"meeting.panel.title", "Запись готова"});
    MeetingStore::Meta meta = MeetingStore::Meta::fresh(platform::Date::fromUnix(1772668800.0), "Zoom");
    meta.seconds = 45 * 60;
    st.meta.set(MeetingChoicePanel::metaLine(meta));
    st.busy.set(setup.busy);
    st.modelMissing.set(setup.modelMissing);
    // The hint comes last because hintText reads the state, and the missing-model flag must
    // already be set by then. A busy panel takes the busy hint whatever that flag says.
    st.hint.set(setup.busy ? MeetingChoicePanel::busyHint(true) : MeetingChoicePanel::hintText(st));
    return ui::View(MeetingChoiceView{&st, [](std::optional<MeetingNotes::Kind>) {}, [] {}, [] {}})
        .padding(10);
}

enum class PlateShows { offer, notice };

// Builds a new plate for each call, so an offer shown in one picture does not turn up in another.
ui::View plate(PlateShows shows, ui::LayoutDirection direction) {
    static std::vector<std::unique_ptr<ReturnOfferPlate>> plates; // kept while the tool draws
    // The first function returns the same number at each call, so by this clock no time passes
    // while the plate is shown. The other callbacks do nothing with what they get.
    plates.push_back(std::make_unique<ReturnOfferPlate>(
        [] { return 100.0; }, [](ReturnOfferPlate&) { return true; }, [] {}, [](const std::string&) {}));
    ReturnOfferPlate& shown = *plates.back();
    if (shows == PlateShows::offer) {
        const std::string dictation = "Move the meeting to Thursday and send the new link";
        // The remainder is recorded before the plate is shown and under the same dictation text.
        // The two parts join to the whole exactly: the second begins with the space that follows
        // "meeting", so trimming it would break the match.
        DictationRemainder::record(dictation, "Move the meeting", " to Thursday and send the new link", false,
                                   std::nullopt, {dictation});
        shown.show(
            dictation, [] { return false; }, [] { return false; });
    } else {
        shown.showNotice(DeliveryTargetGate::noFieldText()); // the app's own notice
    }
    // The view points at the plate in the static list above, so it stays usable after this method
    // returns.
    return ui::View(ReturnOfferPlateView{&shown, [] {}, [] {}}).layoutDirection(direction).padding(10);
}

} // namespace

// The view functions capture their flags by value, because they are called after these loops are
// over.
void addMeetingPanelScenes(SceneList& scenes) {
    for (bool dark : {false, true}) {
        scenes.add({.name = dark ? "meeting-rail-dark" : "meeting-rail-light",
                    .size = {560, 420},
                    .view = [dark] { return rail(dark); },
                    .scheme = dark ? ui::ColorScheme::dark : ui::ColorScheme::light,
                    .settles = true});
    }
    scenes.add({.name = "meeting-notes", .size = {560, 360}, .view = notes, .settles = true});
    for (auto [name, setup] : {std::pair{"meeting-choice-panel-ready", ChoiceScene{}},
                               std::pair{"meeting-choice-panel-busy", ChoiceScene{.busy = true}},
                               std::pair{"meeting-choice-panel-model", ChoiceScene{.modelMissing = true}}}) {
        // The extra 20 points are the 10 of padding that choice() puts on either side, so the
        // panel keeps its full width. Change the two together.
        scenes.add({.name = name,
                    .size = {MeetingChoiceView::width + 20, 200},
                    .view = [setup] { return choice(setup); },
                    .background = std::nullopt,
                    .settles = true});
    }
    // The same allowance for the padding in plate(): 10 points on the left and 10 on the right.
    const ui::Size plateSize{ReturnOfferPlateView::width + 20, 96};
    for (auto [name, scheme, shows, direction] :
         {std::tuple{"return-plate-light", ui::ColorScheme::light, PlateShows::offer,
                     ui::LayoutDirection::leftToRight},
          std::tuple{"return-plate-dark", ui::ColorScheme::dark, PlateShows::offer,
                     ui::LayoutDirection::leftToRight},
          std::tuple{"return-plate-notice", ui::ColorScheme::light, PlateShows::notice,
                     ui::LayoutDirection::leftToRight},
          std::tuple{"return-plate-rtl", ui::ColorScheme::light, PlateShows::offer,
                     ui::LayoutDirection::rightToLeft}}) {
        scenes.add({.name = name,
                    .size = plateSize,
                    .view = [shows, direction] { return plate(shows, direction); },
                    .scheme = scheme,
                    .background = scheme == ui::ColorScheme::dark ? ui::Color::hex(0x1E2229)
                                                                  : ui::Color::hex(0x8A9BB0)});
    }
}

} // namespace marlet::tools
