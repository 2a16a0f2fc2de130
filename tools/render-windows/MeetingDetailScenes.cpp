// A meeting's detail in the meetings window: the transcript as the speaker rail, notes with names the
// transcript lacks, and the speakers panel beside the text and as a card, over a stored meeting made
// for the pictures in a folder of their own that goes when the tool ends.
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/window/MeetingDetail.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;

constexpr std::string_view sceneMeeting = "2026-03-05 14-07 zoom.us";

struct SceneMeetings {
    fs::path root = fs::temp_directory_path() / ("marlet-meeting-scenes-" + std::to_string(::getpid()));
    std::unique_ptr<MeetingsState> state;

    SceneMeetings() {
        MeetingStore::Folder folder{root / sceneMeeting};
        fs::create_directories(folder.url);
        auto meta = MeetingStore::Meta::fresh(platform::Date::fromUnix(1772719620.0), "zoom.us");
        meta.seconds = 1860;
        meta.title = "Планирование релиза";
        meta.echoShare = 0.12;
        meta.voices = {{"Собеседник 1", 640}, {"Собеседник 2", 410}};
        meta.voiceNames = {{"Собеседник 1", "Анна Петрова"}};
        meta.recognisedVoices = {{"Собеседник 2", "Борис Орлов"}};
        meta.nameCandidates = {"Анна Петрова", "Борис Орлов"};
        MeetingStore::writeMeta(meta, folder);
        std::ofstream(folder.transcriptURL())
            << "# Планирование релиза\n_5 марта 2026, 14:07 · 31 мин_\n\n"
               "**00:02 Я:** Давайте начнём с того, что осталось до релиза.\n\n"
               "**00:09 Собеседник 1:** Два экрана настроек и проверка на старых машинах.\n\n"
               "**00:21 Собеседник 2:** Проверку я возьму на себя, к пятнице успею.\n\n"
               "**00:30 Я:** Хорошо.\n\n"
               "**00:33 Собеседник 1:** Тогда экраны за мной, отчёт пришлю в среду.\n";
        std::ofstream(folder.url / "notes.md")
            << "# Заметки\n\n## Итоги\n- Анна Петрова делает экраны настроек, отчёт в среду.\n"
               "- Борис проверяет старые машины до пятницы.\n- Выпуск согласует Виктор.\n";
        std::ofstream(folder.url / "mic.wav") << std::string(4096, '\0');
        state = std::make_unique<MeetingsState>(root);
    }
    ~SceneMeetings() {
        state.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

MeetingsState& sceneState() {
    static SceneMeetings meetings;
    return *meetings.state;
}

ui::View detail(std::optional<MeetingNotes::Kind> kind, bool speakers, bool dark) {
    MeetingsState& st = sceneState();
    st.reload();
    st.selected.set(std::string(sceneMeeting));
    st.syncSelection();
    st.kind.set(kind);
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
