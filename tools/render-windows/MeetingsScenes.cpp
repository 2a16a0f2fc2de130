// The meetings window over a few stored meetings in both schemes, at its narrowest with the speakers
// card, while a meeting records, and with nothing stored; and the tab row of a meeting's documents.
#include "meetings/MeetingsWindow.hpp"
#include "meetings/live/MeetingLiveFeed.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/window/MeetingTabRow.hpp"
#include "meetings/window/MeetingsView.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;

// Unix seconds for 5 March 2026, 14:07 UTC: that day's midnight is 1772668800, and the remaining
// 50820 seconds are 14 hours and 7 minutes. Stored meetings are counted back from this moment and
// the live clock forward from it.
constexpr double march5At1407 = 1772719620.0;

struct StoredMeeting {
    // Becomes the folder's name under the store's root. The live scene spells the first name out
    // again to point its feed at that folder, so the two have to change together.
    const char* name;
    // Taken from the base moment to get the start written to the meta, whatever time the folder
    // name shows: 1440 gives 4 March, 14:07 UTC.
    double minutesBefore;
    double seconds;
    std::optional<std::string> app;
    std::optional<std::string> title;
    bool transcript;
    // Length of the microphone file, which is filled with zero bytes: only its size varies between
    // meetings.
    std::size_t audioBytes;
};

// A store of its own in a fresh temporary folder, removed with the state.
struct SceneStore {
    std::filesystem::path root;
    // Held by pointer because it can be built only once the root is known and the files are in it.
    std::unique_ptr<MeetingsState> state;

    // With `recording`, the newest meeting is the one being recorded: no transcript and no length yet.
    SceneStore(bool withMeetings, bool recording) {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // afterwards the same string holds the path of the folder it made.
        std::string pattern = (platform::Files::temporaryDirectory() / "render-meetings-XXXXXX").string();
        root = ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
        if (withMeetings) {
            for (const StoredMeeting& m : std::vector<StoredMeeting>{
                     {"2026-03-05 14-07 zoom.us", 0, recording ? 0.0 : 1830, "zoom.us",
                      "Budget planning meeting", !recording, 58'000'000},
                     {"2026-03-04 11-30 Telegram", 1440, 610, "Telegram", std::nullopt, true, 19'000'000},
                     {"2026-03-03 09-15", 2900, 95, std::nullopt, std::nullopt, false, 3'000'000},
                     {"2026-03-02 18-00", 4300, 4, std::nullopt, std::nullopt, false, 100'000},
                 }) {
                MeetingStore::Folder folder{root / m.name};
                std::filesystem::create_directories(folder.url);
                // The start and the app go in here; length and title are filled in afterwards, so
                // the meta is written to disk only when all four are set.
                auto meta = MeetingStore::Meta::fresh(
                    platform::Date::fromUnix(march5At1407 - m.minutesBefore * 60), m.app);
                meta.seconds = m.seconds;
                meta.title = m.title;
                MeetingStore::writeMeta(meta, folder);
                (void)platform::OwnFile::write(folder.micURL(), std::string(m.audioBytes, '\0'));
                // A meeting without a transcript gets no transcript file at all, rather than an
                // empty one.
                if (m.transcript) {
                    (void)platform::OwnFile::write(
                        folder.transcriptURL(),
                        "**00:00 Me:** Good morning\n\n**00:04 Other side:** Hello\n");
                }
            }
        }
        state = std::make_unique<MeetingsState>(root);
    }
    ~SceneStore() {
        // The overload with an error code reports a failed removal instead of throwing; an
        // exception leaving a destructor would end the program.
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
};

// Scenes name just the field they change: an empty initialiser gives stored meetings, a closed
// speakers card and no recording.
struct WindowScene {
    bool withMeetings = true;
    bool speakersOpen = false;
    bool live = false; // the newest meeting is being recorded
};

ui::View meetingsWindow(WindowScene scene) {
    auto store = std::make_shared<SceneStore>(scene.withMeetings, scene.live);
    // The pointer form of dynamic_cast gives null when the active clock is of another type, and
    // then the time is left alone.
    if (scene.live) {
        // Twelve minutes into the call, on the scene's own platform, with the lines heard so far.
        if (auto* clock = dynamic_cast<platform::ManualClock*>(&platform::Clock::active())) {
            // Twelve minutes are 720 seconds, which puts the last line at 705 and the draft at 712
            // just before the present moment. Later starts would lie in the scene's future.
            clock->setNow(platform::Date::fromUnix(march5At1407 + 12 * 60));
        }
        MeetingLiveFeed& feed = MeetingLiveFeed::shared();
        // Begins at the same moment as the newest stored meeting and in its folder, so the feed
        // and the stored entry describe one meeting. The delivery callback does nothing.
        feed.begin([](MeetingLiveFeed::Delivery) {}, store->root / "2026-03-05 14-07 zoom.us",
                   platform::Date::fromUnix(march5At1407));
        feed.text().lines.set(
            {{.id = 1, .start = 4, .mine = true, .text = "Good morning, let's go over the budget."},
             {.id = 2, .start = 9, .mine = false, .text = "Sure, I have the numbers for March."},
             {.id = 3, .start = 705, .mine = true, .text = "Then we keep the travel line as it is."}});
        // The draft is set apart from the finished lines and has no id.
        feed.text().draft.drafts.set({{.mine = false, .start = 712, .text = "Agreed, and the hardware"}});
    }
    // Comes after the files and the feed are in place and before the speakers card is opened.
    store->state->reload();
    if (scene.speakersOpen) {
        store->state->setSpeakersOpen(true);
    }
    // The handler is empty on purpose: its capture shares ownership of the store, so the state and
    // the temporary folder last as long as the view keeps the handler. Without it the folder would
    // be deleted on return, before anything is drawn.
    return ui::View(MeetingsView{*store->state}).onDisappear([store] {});
}

// The two flags differ from tab to tab (true and true, false and true, false and false), so one
// picture covers three combinations.
MeetingTabRow tabRow(ui::ColorScheme scheme) {
    std::vector<MeetingTabRow::Tab> tabs{
        // The app's own tab names.
        {"transcript", TableText{"meeting.result.transcript", "Расшифровка"}, "text.alignleft", true, true,
         [] {}},
        {"notes", TableText{"meeting.kind.notes", "Заметки"}, "list.bullet", false, true, [] {}},
        {"summary", TableText{"meeting.kind.summary", "Резюме"}, "doc.text", false, false, [] {}},
    };
    return {tabs, MeetingTabRow::Speakers{1, 2, true, false, [] {}}, Water::current(scheme), false};
}

} // namespace

// Registers closures only: a store is created when a scene's view is called, and each call gets a
// folder of its own.
void addMeetingsScenes(SceneList& scenes) {
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        std::string suffix = schemeSuffix(scheme);
        scenes.add({.name = "meetings-window" + suffix,
                    .size = {940, 580},
                    .view = [] { return meetingsWindow({}); },
                    .scheme = scheme,
                    .settles = true,
                    .chrome = MeetingsWindow::chrome()});
        scenes.add({.name = "meetings-tab-row" + suffix,
                    .size = {560, 40},
                    .view =
                        [scheme] {
                            // The scheme is captured by value, since the loop variable is gone by
                            // the time the view is built.
                            const Water w(scheme == ui::ColorScheme::dark, MarletMaterialPalette::current(),
                                          false);
                            return ui::View(tabRow(scheme)).padding(8).background(w.surfaceBackdrop());
                        },
                    .scheme = scheme});
    }
    scenes.add({.name = "meetings-window-860-card",
                .size = {860, 580},
                .view = [] { return meetingsWindow({.speakersOpen = true}); },
                .settles = true,
                .ownPlatform = true,
                .chrome = MeetingsWindow::chrome()});
    // This scene moves the active clock and fills the shared feed, which is why it asks for a
    // platform of its own.
    scenes.add({.name = "meetings-window-live",
                .size = {940, 580},
                .view = [] { return meetingsWindow({.live = true}); },
                .settles = true,
                .ownPlatform = true,
                .chrome = MeetingsWindow::chrome()});
    scenes.add({.name = "meetings-window-empty",
                .size = {940, 580},
                .view = [] { return meetingsWindow({.withMeetings = false}); },
                .settles = true,
                .chrome = MeetingsWindow::chrome()});
}

} // namespace marlet::tools
