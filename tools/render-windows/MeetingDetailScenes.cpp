// A meeting's detail in the meetings window: the transcript as the speaker rail, notes with names the
// transcript lacks, and the speakers panel beside the text and as a card, over a stored meeting made
// for the pictures in a folder of their own that goes when the tool ends.
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/window/MeetingDetail.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;

// Draws a meeting's detail in five variants from files on disk. The first view built writes one
// meeting into a temporary folder and opens a state over it; later views reuse that state, so each
// sets the selection, the kind and the speakers panel again. The name below is both the meeting's
// folder and the id it is selected by.
constexpr std::string_view sceneMeeting = "2026-03-05 14-07 zoom.us";

struct SceneMeetings {
    // The process id keeps two runs of the tool at the same time out of each other's folder.
    fs::path root =
        platform::Files::temporaryDirectory() / ("marlet-meeting-scenes-" + std::to_string(::getpid()));
    std::unique_ptr<MeetingsState> state;

    SceneMeetings() {
        MeetingStore::Folder folder{root / sceneMeeting};
        fs::create_directories(folder.url);
        // The time is 14:07 UTC on March 5, 2026, and the 1860 seconds below are 31 minutes. The
        // folder's name and the transcript's heading repeat these values, so change them together.
        auto meta = MeetingStore::Meta::fresh(platform::Date::fromUnix(1772719620.0), "zoom.us");
        meta.seconds = 1860;
        meta.title = "Release planning";
        meta.echoShare = 0.12;
        meta.voices = {{"Other side 1", 640}, {"Other side 2", 410}};
        // One voice has a name that was given and the other a name that was recognised. The keys
        // must match the speaker labels in the transcript below.
        meta.voiceNames = {{"Other side 1", "Anna Peters"}};
        meta.recognisedVoices = {{"Other side 2", "Boris Orlov"}};
        meta.nameCandidates = {"Anna Peters", "Boris Orlov"};
        MeetingStore::writeMeta(meta, folder);
        (void)platform::OwnFile::write(
            folder.transcriptURL(),
            "# Release planning\n_March 5, 2026, 14:07 · 31 min_\n\n"
            "**00:02 Me:** Let us start with what is left before the release.\n\n"
            "**00:09 Other side 1:** Two settings screens and a check on the old machines.\n\n"
            "**00:21 Other side 2:** I will take the check, I can finish it by Friday.\n\n"
            "**00:30 Me:** Good.\n\n"
            "**00:33 Other side 1:** Then the screens are mine, I will send the report on Wednesday.\n");
        (void)platform::OwnFile::write(
            folder.url / "notes.md",
            "# Notes\n\n## Outcome\n- Anna Peters builds the settings screens, report on Wednesday.\n"
            "- Boris checks the old machines by Friday.\n- Victor signs off the release.\n");
        (void)platform::OwnFile::write(folder.url / "mic.wav", std::string(4096, '\0'));
        // The state is opened last, when the meeting's files are already in the folder.
        state = std::make_unique<MeetingsState>(root);
    }
    ~SceneMeetings() {
        // The state goes before the folder it was opened on. Removal reports through an error
        // code, so a failure cannot throw out of the destructor.
        state.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

MeetingsState& sceneState() {
    static std::unique_ptr<SceneMeetings> meetings;
    if (!meetings) {
        meetings = std::make_unique<SceneMeetings>();
        // Resetting the holder runs its destructor, which is what deletes the folder.
        PlatformBound::add([] { meetings.reset(); });
    }
    return *meetings->state;
}

ui::View detail(std::optional<MeetingNotes::Kind> kind, bool speakers, bool dark) {
    MeetingsState& st = sceneState();
    st.reload();
    st.selected.set(std::string(sceneMeeting));
    st.syncSelection();
    st.kind.set(kind);
    // Set for closed as well as open: the state is shared, so a panel opened for one picture would
    // otherwise still be open in the next.
    st.setSpeakersOpen(speakers);
    Water w{dark, MarletMaterialPalette::current(), false};
    return ui::View(MeetingDetail{st, *st.selectedRow(), w, nullptr})
        .padding({34, 18, 16, 18})
        .background(w.surfaceBackdrop());
}

} // namespace

void addMeetingDetailScenes(SceneList& scenes) {
    struct Shown {
        const char* name;
        std::optional<MeetingNotes::Kind> kind;
        bool speakers;
        bool dark;
        double width;
    };
    // The last two differ in width, 900 against 647, which is what turns the panel beside the text
    // into a card.
    for (const Shown& s : {Shown{"meeting-detail-transcript", std::nullopt, false, false, 700},
                           Shown{"meeting-detail-transcript-dark", std::nullopt, false, true, 700},
                           Shown{"meeting-detail-notes", MeetingNotes::Kind::notes, false, false, 700},
                           Shown{"meeting-detail-speakers", std::nullopt, true, false, 900},
                           Shown{"meeting-detail-speakers-card", std::nullopt, true, true, 647}}) {
        scenes.add({.name = s.name,
                    .size = {s.width, 520},
                    .view = [s] { return detail(s.kind, s.speakers, s.dark); },
                    .scheme = s.dark ? ui::ColorScheme::dark : ui::ColorScheme::light,
                    .settles = true});
    }
}

} // namespace marlet::tools
