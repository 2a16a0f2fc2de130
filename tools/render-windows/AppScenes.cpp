// The app's own views as render-windows draws them: a dialog of the dialog kit, the undo toast and a
// settings page of the control kit, light and dark, the speech model sheet, the model question plate,
// the meeting model window and the build details window.
#include "common/QuickPanelBuild.hpp"
#include "design/MarletDialogSpecification.hpp"
#include "design/MarletDialogValues.hpp"
#include "design/MarletDialogView.hpp"
#include "design/MarletUndoToast.hpp"
#include "design/V4Glow.hpp"
#include "input/shortcuts/ShortcutRecorderPopover.hpp"
#include "models/DictationModelCopy.hpp"
#include "models/Downloader.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/OwnFile.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/OrbLogo.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4Chips.hpp"
#include "settings/kit/V4Group.hpp"
#include "settings/kit/V4Hero.hpp"
#include "settings/kit/V4LinkRow.hpp"
#include "settings/kit/V4MonthSavedLink.hpp"
#include "settings/kit/V4PageFrame.hpp"
#include "settings/kit/V4Row.hpp"
#include "settings/kit/V4Seg.hpp"
#include "settings/kit/V4Select.hpp"
#include "settings/kit/V4Switch.hpp"
#include "settings/models/DictationModelChoicePanel.hpp"
#include "settings/models/MeetingModelWindow.hpp"
#include "settingswindow/models/V4ModelManager.hpp"
#include "shell/BuildDetailsWindow.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <tuple>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;
using Role = MarletDialogRole;

// Takes no scheme, so it can be given to a scene directly as its view; light and dark differ
// through the scene's own scheme field.
ui::View dialog() {
    using Words = InterfaceText;
    // One specification feeds both the view and its values, so the text field and the buttons
    // refer to the same IDs in both. The values are held by a shared pointer, which lets them
    // outlive this function together with the view.
    MarletDialogSpecification s = MarletDialogSpecification::fromButtons(
        Words::verbatim("Rename the speaker"), "person",
        {Words::verbatim("The new name shows in every transcript of the meeting.")},
        {{"rename", Words::verbatim("Rename"), Role::primary},
         {"cancel", Words::verbatim("Cancel"), Role::secondary}},
        {MarletDialogField::textField("Speaker 1")});
    // At its fitting height, as the dialog panel sizes itself.
    return ui::View(MarletDialogView{s, 380, 560, std::make_shared<MarletDialogValues>(s),
                                     [](const std::string&) {}, [](bool) {}})
        .fixedSize(false, true);
}

// The kit's settings page with the app's own lines, in the interface language of the scene.
ui::View settingsPage(ui::ColorScheme scheme) {
    // The palette is passed by value to each row and control, so it has to come from the same
    // scheme as the scene that draws the page. A mismatch would mix light controls with a dark
    // background.
    V4Palette p = V4Palette::current(scheme);
    // One row for each common kind of control: a switch that is on, a switch that is off, a
    // segmented choice and a link. Their callbacks are empty, as the page is drawn and not used.
    std::vector<ui::View> rows{
        V4Row{V4Text("Show in the Marlet menu"), std::nullopt, std::nullopt,
              V4Text("Turn it on and off right from the Marlet menu"), false, p,
              V4Switch{true, false, p, [] {}}},
        V4Row{V4Text("Open at login"), std::nullopt, std::nullopt, std::nullopt, false, p,
              V4Switch{false, false, p, [] {}}},
        V4Row{V4Text("Mode"), std::nullopt, std::nullopt, std::nullopt, false, p,
              V4Seg<int>{{{0, V4Text("Hold")}, {1, V4Text("Press to toggle")}}, 0, p, [](const int&) {}}},
        V4LinkRow{V4Text("Microphone"), std::nullopt, InterfaceText::verbatim("MacBook Air"), V4Icon::chev, p,
                  [] {}},
    };
    ui::View page = V4PageFrame{V4Text("General"), p, false,
                                V4Group{V4Text("Dictation"), std::nullopt,
                                        ui::Text(V4Text("You can mix languages in one sentence")), p, rows}};
    // The glow comes first and so lies under the page. The saved-month value is put in the
    // environment of the page alone, since the glow takes nothing but the dark flag.
    return ui::ZStack(ui::Alignment::topLeading(),
                      {V4Glow{scheme == ui::ColorScheme::dark},
                       page.environment<V4MonthSavedKey>(V4MonthSaved{3899, nullptr})})
        .foreground(p.ink());
}

// The rest of the kit on one page: the hero, a select, badges and the word chips.
ui::View kitPage(ui::ColorScheme scheme) {
    V4Palette p = V4Palette::current(scheme);
    // Covers the parts that settingsPage leaves out. The select's options pair a value with a
    // label, and its current value 1 is that of the second option, so a label in a non-Latin
    // script shows in the closed control.
    std::vector<ui::View> rows{
        V4Row{V4Text("Speech language"), std::nullopt,
              ui::View(V4Badge2{V4BadgeKind::local, V4Text("on this Mac"), p}), std::nullopt, false, p,
              // Each language in its own words, as the app names them.
              V4Select<int>{{{0, InterfaceText::verbatim("English")},
                             {1, InterfaceText::verbatim("Русский")},
                             {2, InterfaceText::verbatim("العربية")}},
                            1,
                            p,
                            std::nullopt,
                            [](const int&) {}}},
        V4Row{V4Text("Model"), std::nullopt, ui::View(V4Badge2{V4BadgeKind::cloud, V4Text("cloud"), p}),
              std::nullopt, false, p, ui::View(V4Badge2{V4BadgeKind::beta, V4Text("beta"), p})},
        V4Chips{{{"Marlet", true}, {"Whisper", false}, {"Pango", false}},
                V4Text("word"),
                p,
                [](int) {},
                [](const std::string&) {}},
    };
    // The hero and the group are stacked without spacing, so any gap between them comes from the
    // parts themselves.
    ui::View page = V4PageFrame{
        V4Text("Dictation dictionary"), p, false,
        ui::VStack(
            {.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
            {V4Hero{V4Icon::book, V4Text("Words for speech recognition"),
                    V4Text("Names, brands and terms Marlet should hear correctly. For dictation only — does "
                           "not change keyboard typing."),
                    p, ui::Text(V4Text("Marlet never corrects these words.")).foreground(p.acc())},
             V4Group{V4Text("My words"), std::nullopt, std::nullopt, p, rows}})};
    // Unlike settingsPage, this page sets no saved-month value in the environment.
    return ui::ZStack(ui::Alignment::topLeading(), {V4Glow{scheme == ui::ColorScheme::dark}, page})
        .foreground(p.ink());
}

// The recorder opens with no shortcut set. Its two colours are fixed here and not read from
// V4Palette, so they stay the same whatever scheme is drawn.
ui::View recorder() {
    return ShortcutRecorderPopover{std::nullopt,
                                   true,
                                   {},
                                   ui::Color::hex(0x1FAAA3),
                                   ui::Color::hex(0x11242C),
                                   [](std::optional<ShortcutBinding>) {},
                                   [] {}};
}

// Rows in the sheet's statuses, with a failed deletion under the list. The model whose download
// stopped half way comes second, in sight with its status: on disk, not ready, to download again.
ui::View modelSheet() {
    using RecognitionStorage::Item;
    using RecognitionStorage::Protection;
    // The sheet keeps a pointer to this object, so it has to outlive the call. Being static it is
    // built once, and a second call sets the same values on it again.
    static PrefsState st(platform::Date{});
    // Fills in what the rows have in common. The downloaded flag follows the byte count: "turbo"
    // with 0 bytes starts as not downloaded, while "tiny" with 77691713 counts as downloaded.
    auto row = [](std::string id, std::optional<Protection> protection, std::int64_t bytes) {
        Item item;
        item.id = id;
        item.modelID = id;
        item.title = "Whisper " + id;
        item.downloadSize = "547 MB";
        item.managedRoot = "/models";
        item.downloaded = bytes > 0;
        item.protection = protection;
        item.bytes = bytes;
        item.downloadAvailable = true;
        item.canRedownload = true;
        return item;
    };
    std::vector<Item> rows = {row("q5", Protection::dictation, 574041195),
                              row("large-v3-q5", std::nullopt, 540000000), row("turbo", std::nullopt, 0),
                              row("tiny", Protection::meeting, 77691713)};
    // This row has 540000000 bytes, so the helper marked it as downloaded. Clearing the flag while
    // keeping the bytes is what makes it a partial download. It has to happen before the rows are
    // set on the state below.
    rows[1].downloaded = false;
    // A file on disk that belongs to no known model: without a model ID there is nothing to
    // download again, so both fields are changed together. The item is copied into the list, so
    // changes to it must come before push_back.
    Item old = row("ggml-old.bin", std::nullopt, 31000000);
    old.modelID.reset();
    old.canRedownload = false;
    rows.push_back(old);
    // The selected ID is that of the first row, the one that also carries the dictation
    // protection, so the selection and the protection agree in the picture.
    st.modelStorageItems.set(rows);
    st.modelID.set("q5");
    st.modelStorageError.set(
        V4Text("Could not delete the model. It may now be in use or the file may be unavailable."));
    // The callbacks do nothing, and a question is answered with the dialog's own cancel action, so
    // nothing the sheet asks is ever confirmed.
    return V4ModelManager{.st = &st,
                          .p = V4Palette::current(ui::ColorScheme::light),
                          .select = [](const std::string&) {},
                          .remove = [](const std::string&) {},
                          .downloadBridge = [] {},
                          .refresh = [] {},
                          .close = [] {},
                          .ask = [](const MarletDialogSpecification& dialog) { return dialog.cancelAction; }};
}

// The build details window of a developer build with two change lines, as its controller makes it.
std::optional<ui::Bitmap> buildDetails() {
    // Stands in for the app's bundle information, with numbers and flags written as strings. The
    // change lines are numbered from 0 without a gap.
    const platform::Json info{{"CFBundleIdentifier", "com.marlet"},
                              {"MarletBuildVersion", "0.1.0"},
                              {"MarletBuildChannel", "developer"},
                              {"MarletBuildBranch", "claude/status-menu-abc1234"},
                              {"MarletBuildCommit", "abc1234"},
                              {"MarletBuildDirty", "1"},
                              {"MarletBuildTime", "2026-12-17 19:00"},
                              {"MarletBuildBehindMain", "3"},
                              {"MarletBuildChange0", "The status menu names the dictation key"},
                              {"MarletBuildChange1", "The quick panel opens the build details"}};
    // The window is a shared instance and not a view made for the scene, so this function has to
    // show it, draw it and close it again.
    BuildDetailsWindow& details = BuildDetailsWindow::shared();
    details.show(QuickPanelBuildDetails(info));
    // Without a panel there is nothing to draw: the reason goes to stderr and the scene gets no
    // picture, while the tool can go on.
    if (!details.panel()) {
        std::fprintf(stderr, "render-windows: the build details window did not open\n");
        return std::nullopt;
    }
    // The picture is kept in a local so that the window can be closed after drawing and before
    // returning. Closing first would leave no open window to draw.
    std::optional<ui::Bitmap> picture = details.panel()->render(2);
    details.panel()->window().close();
    return picture;
}

// The meeting model window in one phase, for meetings or for a dictation language.
ui::View meetingModelWindow(std::optional<MeetingModelInstaller::Phase> phase, bool dictation,
                            bool overSettings) {
    // Shared ownership, because the view below is given a plain pointer to a state that would
    // otherwise end with this function.
    auto st = std::make_shared<MeetingModelWindowState>();
    st->phase.set(std::move(phase));
    // The app's own lines: the meetings switch's reason, or Japanese's offer.
    st->reason.set(dictation ? MeetingModelWindow::dictationReason(DictationModelCopy::offerText("ja"))
                             : InterfaceText(MeetingModelWindow::meetingsSwitchReason));
    // The dictation form has nobody waiting and names Japanese as its language; the meetings form
    // has two waiting and no language. These values, the reason above and the dictation flag have
    // to change together.
    st->waiting.set(dictation ? 0 : 2);
    st->dictationLanguage.set(dictation ? std::optional<std::string>("ja") : std::nullopt);
    st->overSettings.set(overSettings);
    // The empty handler exists for its capture: it holds a reference to the state for as long as
    // the view keeps the handler. Removing it as dead code would leave the view with a dangling
    // pointer.
    return ui::View(MeetingModelView{st.get(), [] {}, [] {}, [] {}}).padding(10).onDisappear([st] {});
}

// The downloader's own failure for a file whose digest is not the one expected.
DownloadFailure checksumFailure() {
    const std::filesystem::path file = platform::Files::temporaryDirectory() / "marlet-scene-download.bin";
    (void)platform::OwnFile::write(file, "damaged");
    // The file has to be there while it is checked, so it is removed afterwards. If the check
    // reported no failure, a default DownloadFailure is used, so the optional is not read while
    // empty.
    DownloadFailure failure =
        Downloader::verifySHA256(file, "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef")
            .value_or(DownloadFailure{});
    // With an error code, remove reports a problem through it and does not throw. The result is
    // ignored, as a leftover temporary file does not affect the scene.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return failure;
}

} // namespace

// Adds the scenes in groups: those drawn in both schemes first, then the single ones. Views are
// stored as functions and run later, so the lambdas copy what they need from the loops;
// checksumFailure is the exception and runs here, while the list is being built.
void addAppScenes(SceneList& scenes) {
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        std::string suffix = schemeSuffix(scheme);
        scenes.add({.name = "dialog" + suffix,
                    .size = {380, 260},
                    .view = dialog,
                    .scheme = scheme,
                    .background = std::nullopt});
        // The name and the function differ: "settings-kit" draws kitPage, and "settings-page"
        // below draws settingsPage.
        scenes.add({.name = "settings-kit" + suffix,
                    .size = {684, 560},
                    .view = [scheme] { return kitPage(scheme); },
                    .scheme = scheme});
        scenes.add({.name = "settings-page" + suffix,
                    .size = {684, 520},
                    .view = [scheme] { return settingsPage(scheme); },
                    .scheme = scheme});
    }
    // Added once, outside the scheme loop, because modelSheet takes the light palette itself.
    scenes.add({.name = "model-sheet", .size = {700, 560}, .view = modelSheet});
    // This scene has no view: its picture function opens the real window and returns the finished
    // bitmap, or nothing if the window did not open.
    scenes.add({.name = "build-details", .size = {440, 300}, .view = nullptr, .picture = buildDetails});
    using Phase = MeetingModelInstaller::Phase;
    // An empty phase is the offer, before any installation has begun. The downloading numbers
    // agree with the "q5" row of the model sheet: 0.42 * 574041195 is 241097302 when rounded. The
    // failed phase carries the text of a real checksum failure, so its wording follows the
    // downloader.
    const std::vector<std::pair<std::string, std::optional<Phase>>> phases = {
        {"offer", std::nullopt},
        {"downloading", Phase::downloading(0.42, 241097302, 0)},
        {"verifying", Phase::of(Phase::Kind::verifying)},
        {"ready", Phase::of(Phase::Kind::ready)},
        {"failed", Phase::failed(checksumFailure().text())},
        {"cancelled", Phase::of(Phase::Kind::cancelled)}};
    // Six phases in two forms give twelve scenes.
    for (const auto& [name, phase] : phases) {
        for (bool dictation : {false, true}) {
            // The dictation form is the one drawn over the settings, so one flag decides both. It
            // gives "meeting-model-offer-dictation-over-settings" at 480 by 210 and
            // "meeting-model-offer-meetings-corner" at 400 by 170.
            bool over = dictation;
            scenes.add(
                {.name =
                     "meeting-model-" + name + (dictation ? "-dictation-over-settings" : "-meetings-corner"),
                 .size = {over ? 480.0 : 400.0, dictation ? 210.0 : 170.0},
                 .view = [phase, dictation, over] { return meetingModelWindow(phase, dictation, over); },
                 .background = std::nullopt});
        }
    }
    // The right-to-left plate keeps the light scheme and the same texts as the first, so the two
    // pictures differ by layout direction alone.
    for (auto [name, scheme, direction] :
         {std::tuple{"model-plate-light", ui::ColorScheme::light, ui::LayoutDirection::leftToRight},
          std::tuple{"model-plate-dark", ui::ColorScheme::dark, ui::LayoutDirection::leftToRight},
          std::tuple{"model-plate-rtl", ui::ColorScheme::light, ui::LayoutDirection::rightToLeft}}) {
        scenes.add({.name = name,
                    .size = {400, 130},
                    .view =
                        [direction] {
                            return ui::View(DictationModelChoiceView{DictationModelCopy::title("ja"),
                                                                     DictationModelCopy::switchLines("ja"),
                                                                     V4Text("OK"), V4Text("Keep as it was"),
                                                                     [] {}, [] {}})
                                .layoutDirection(direction)
                                .padding(10);
                        },
                    .scheme = scheme,
                    .background = std::nullopt});
    }
    // The orb at rest, half way out and fully out, a little further round each time.
    for (double elapsed : {0.0, 0.8, 1.6}) {
        // The name holds tenths of a second, so that it has no decimal point: 0.8 gives
        // "orb-logo-8ds" and 1.6 gives "orb-logo-16ds". The size is the orb's 64 and 8 of padding
        // on each side.
        scenes.add({.name = "orb-logo-" + std::to_string(static_cast<int>(elapsed * 10)) + "ds",
                    .size = {80, 80},
                    .view = [elapsed] {
                        // Scale and angle are computed from the same elapsed time, so each picture
                        // is a moment the animation really passes through.
                        return ui::View(OrbLogoBody::drawing(64, OrbLogoMotion::scale(true, elapsed),
                                                             OrbLogoMotion::angle(true, elapsed)))
                            .padding(8);
                    }});
    }
    scenes.add({.name = "shortcut-recorder", .size = {310, 240}, .view = recorder});
    // Drawn from the toast's body with fixed content and the light Water palette, so no toast has
    // to be shown and no timer has to run.
    scenes.add({.name = "undo-toast", .size = {360, 80}, .view = [] {
                    return ui::View(MarletUndoToastBody{
                                        {"toast", TableText{"clipboard.cleared", "История буфера очищена"}, 5,
                                         true, "clipboard-history"},
                                        Water::current(ui::ColorScheme::light),
                                        [] {}})
                        .padding(16);
                }});
}

} // namespace marlet::tools
