// The imitated meeting window: recording started from a menu, the transcript with its speakers, notes
// asked for and the action items they bring.
#include "common/Localization.hpp"
#include "common/V4Text.hpp"
#include "design/F.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/home/V4HomeCopy.hpp"
#include "settings/scenes/V4SceneScripts.hpp"

#include <array>
#include <initializer_list>

namespace marlet {
namespace {

// One spoken line and the steps during which it is visible.
struct TranscriptLine {
    V4Text speaker;
    bool person; // the person themself, in the accent
    V4Text said;
    // The list does not own its numbers. They live as long as the table below because its entries
    // are braced in place at namespace scope; a line built in a function and returned by value
    // would be left pointing at numbers already gone.
    std::initializer_list<int> steps;
};

// Mira's line comes in step 2, the two answers together in step 3. Each list runs on to step 5,
// the last one, so a line that has appeared does not fade out again.
const std::array<TranscriptLine, 3> meetingTranscript{{
    {V4Text("Mira"), false, V4Text("Let’s move the launch to the 14th."), {2, 3, 4, 5}},
    {V4Text("You"), true, V4Text("Then QA needs the build by Monday."), {3, 4, 5}},
    {V4Text("Oren"), false, V4Text("I’ll update the release notes today."), {3, 4, 5}},
}};

// What is to be done and by whom, each taken from a transcript line above; a change to what is
// said there needs the matching change here.
const std::array<std::pair<V4Text, V4Text>, 2> meetingActionItems{{
    {V4Text("Send the build to QA by Monday"), V4Text("You")},
    {V4Text("Update the release notes"), V4Text("Oren")},
}};

// Fixed, unlike the kit's colours: the recording sign has the same red in a light and a dark
// palette.
constexpr ui::Color recordingRed = ui::Color::hex(0xE2625E);

// Shows nothing before step 2, the earlier reading in step 2, the later one in step 3, and fades
// out as step 4 begins. Without the test for step 3 the earlier reading would still be at 0.6 when
// the later one is at 0.4, 0.1 s into that step.
ui::View recordingTimer(const V4SceneFrame& f) {
    auto reading = [](std::string_view time, double opacity) {
        return V4Font::styled(ui::Text::verbatim(std::string(time)),
                              {.size = 10.5, .weight = ui::FontWeight::semibold})
            .foreground(recordingRed.opacity(opacity));
    };
    // The later reading takes the earlier one's place at once, as a clock's digits do: the two never
    // show over each other.
    return ui::ZStack(ui::Alignment::trailing(), {reading("● 00:04", f.step == 3 ? 0 : f.shown({2}, 0.25)),
                                                  reading("● 00:18", f.shown({3}, 0.25))});
}

// The name column has equal least and greatest widths, so what is said starts at the same place in
// each row, however short the name.
ui::View transcriptLine(const V4SceneKit& kit, const TranscriptLine& line, const V4SceneFrame& f) {
    ui::View row =
        ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 7},
                   {V4Font::styled(ui::Text(line.speaker), {.size = 11, .weight = ui::FontWeight::semibold})
                        .foreground(line.person ? kit.accent() : kit.tint)
                        .lineLimit(1)
                        .frame({.minWidth = 36, .maxWidth = 36, .alignment = ui::Alignment::leading()}),
                    V4Font::styled(ui::Text(line.said), {.size = 11.5, .lineHeight = 1.45})
                        .foreground(kit.p.ink())
                        .fixedSize(false, true)})
            .padding({.bottom = 3})
            .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()});
    // A line not yet on show is still built, at opacity 0, so the column holds the same rows on
    // every frame.
    return sceneRise(std::move(row), f.shown(line.steps, 0.25));
}

// The row stays for steps 4 and 5 but its button is lit in step 4 only, as if pressed once. While
// the row fades in over 0.25 s the button lights up over 0.2 s, so both happen in one movement.
ui::View notesRow(const V4SceneKit& kit, const V4SceneFrame& f) {
    ui::View cloud =
        V4Font::styled(ui::Text(V4Text("cloud")), {.size = 10.5, .weight = ui::FontWeight::semibold})
            .foreground(kit.warn())
            .padding(ui::EdgeInsets::horizontal(5))
            .background(V4SceneKit::rounded(5).fill(kit.warn().opacity(0.14)));
    ui::View row = ui::HStack({.spacing = 7}, {kit.chip(V4Text("Create notes"), f.shown({4}, 0.2), 11, 2, 9),
                                               std::move(cloud)})
                       .padding({.top = 3});
    return sceneRise(std::move(row), f.shown({4, 5}, 0.25));
}

// The result of the notes request, visible in step 5 alone, which begins 7.5 s into the scene. As
// that is the last step, the box stays once it has come.
ui::View actionItemsBox(const V4SceneKit& kit, const V4SceneFrame& f) {
    std::vector<ui::View> items;
    for (const auto& [item, owner] : meetingActionItems) {
        const V4Font::Style line{.size = 11.5, .lineHeight = 1.45};
        items.push_back(
            ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 6},
                       {V4SceneKit::rounded(2.5).strokeBorder(kit.p.sec(), {.lineWidth = 1.2}).frame(8, 8),
                        V4Font::styled(ui::Text(item), line).foreground(kit.p.ink()).lineLimit(1),
                        ui::Spacer(6), V4Font::styled(ui::Text(owner), line).foreground(kit.p.sec())}));
    }
    // The order of the paddings matters: the first, before the background, is room inside the
    // tinted box, while the last one, after it, is a gap above the box that stays unfilled.
    ui::View box = ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(items))
                       .padding({6, 9, 6, 9})
                       .background(V4SceneKit::rounded(8)
                                       .fill(kit.tint.opacity(0.13))
                                       .overlay(V4SceneKit::rounded(8).strokeBorder(kit.tint.opacity(0.38),
                                                                                    {.lineWidth = 0.5})))
                       .padding({.top = 6});
    return sceneRise(std::move(box), f.shown({5}, 0.25));
}

} // namespace

// Six steps: an empty window, the menu item that starts recording, the first line, the two
// answers, the notes request and the action items. The column is put together in that order, from
// top to bottom.
V4HomeScene V4SceneScripts::meetings(const V4SceneKit& kit) {
    return {6, [kit](const V4SceneFrame& f) {
                std::vector<ui::View> column;
                for (const TranscriptLine& line : meetingTranscript) {
                    column.push_back(transcriptLine(kit, line, f));
                }
                column.push_back(notesRow(kit, f));
                column.push_back(actionItemsBox(kit, f));
                // Fills the empty window during steps 0 and 1 and fades out in step 2 just as the
                // first line fades in over it.
                ui::View symbol = ui::Image::system(std::string(symbolName(V4HomeFeature::meetings)))
                                      .font(F::system(20))
                                      .foreground(kit.p.ter().opacity(0.6));
                ui::View body =
                    ui::ZStack(ui::Alignment::topLeading(),
                               {sceneRise(std::move(symbol), f.shown({0, 1}, 0.25)),
                                ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                                           std::move(column))});
                // The first item is never lit; it is there so that the choice is made from a menu.
                // The second lights up in step 1 and goes dark as the transcript begins.
                const std::vector<V4SceneKit::MenuItem> menu{{V4Text("Show meetings"), 0},
                                                             {V4Text("Start recording"), f.shown({1}, 0.2)}};
                return V4SceneKit::sceneStack(
                    kit.window(V4Text("Meeting · Launch sync"), recordingTimer(f), std::move(body)),
                    V4SceneKit::actionRow(true, {kit.buttonMenu(menu)}));
            }};
}

} // namespace marlet
