// The settings' key pictures as render-windows draws them, light and dark: keycaps idle, listening,
// holding ⌘ ⇧ and refusing a key (recorded through a click and key presses on the tool's desktop): a
// key without a modifier, and in English and Russian a chord of the system's, one of the menus' and
// one a field answers only on another enabled layout (Dvorak's ⌘Z on the U.S. key labelled /), the
// keyboard map with three lit keys one of which two features share, key faces, the orb small and
// large, the seven home feature icons over a glow, and made-up brand-mark pieces at 48 and 24.
#include "design/V4Font.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/runtime/ManualClock.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/home/V4EllipseGlow.hpp"
#include "settings/home/V4HomeFeature.hpp"
#include "settings/home/V4HomeFeatureIcon.hpp"
#include "settings/keys/V4KeyColors.hpp"
#include "settings/keys/V4KeyFace.hpp"
#include "settings/keys/V4KeyboardMap.hpp"
#include "settings/keys/V4Keycap.hpp"
#include "settings/keys/V4Orb.hpp"
#include "settings/keys/V4ShortcutRecorderFocus.hpp"
#include "settings/kit/V4BrandMark.hpp"
#include "tools/render-windows/SceneList.hpp"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace marlet::tools {
namespace {

namespace ui = platform::ui;
namespace KeyCode = platform::KeyCode;

// Registers the key scenes and defines the helper that draws a window after input. The plain
// scenes give the list a function that builds a view later; the keycap scenes give it a picture
// function, which opens a window on the current desktop, clicks, sends keys and returns the
// bitmap. Those pictures share the desktop's held keys, its enabled layouts and one recorder
// focus, so a scene has to undo what it changed before the next is drawn. Work queued on the
// manual clock runs when the helper drains it, which fixes the order of events.
constexpr ui::Size keycapsSize{360, 270};
// A refusal that says what the chord does takes up to four lines in Russian.
constexpr ui::Size refusalKeycapsSize{360, 310};

V4Palette palette(ui::ColorScheme scheme) {
    return V4Palette::current(scheme);
}

// Keycaps as the Keyboard shortcuts page lists them, on a settings group.
ui::View keycapColumn(const V4Palette& p) {
    // The callback drops the binding it is given, so a chord the recorder accepts changes nothing
    // through it.
    V4KeyRecorder recorder{
        *ShortcutBinding::modifierOnly(54), false, {}, [](std::optional<ShortcutBinding>) {}};
    // The identifier is what recordedWindow searches for. The name keycap-dictation is repeated in
    // recordedKeycaps, and if the two differ the click finds no target and no picture comes out.
    auto row = [](V4Keycap cap, const char* id) {
        return ui::View(std::move(cap)).accessibilityIdentifier(id);
    };
    // The order of the modifiers matters: the frame grows to the space on offer before the
    // background is drawn, so the group's fill covers it all except the outer padding. In a 360 by
    // 270 window the filled area is 336 by 246.
    return ui::VStack(
               {.alignment = ui::HorizontalAlignment::trailing, .spacing = 14},
               {row({{"⌘", "r", false, std::nullopt}, p, recorder, false, false, nullptr},
                    "keycap-dictation"),
                row({{"⌘", "r", false, std::nullopt}, p, recorder, true, false, nullptr}, "keycap-empty"),
                row({{"⌃⌥ D", "", false, "Option + Control + D"}, p, recorder, false, true, nullptr},
                    "keycap-dimmed"),
                row(V4Keycap::doubleRightShift(p), "keycap-double")})
        .padding(18)
        .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::top()})
        .background(ui::Shape::roundedRectangle(12, ui::CornerStyle::continuous).fill(p.group()))
        .padding(12)
        .foreground(p.ink());
}

// The keycaps in a window of the tool's desktop after a click on the first and `keys`.
std::optional<ui::Bitmap> recordedKeycaps(const std::shared_ptr<platform::ManualClock>& clock,
                                          ui::ColorScheme scheme, const std::function<void()>& keys,
                                          ui::Size size) {
    // A null function means no click, which gives the idle caps. A function with an empty body
    // still counts as set, so the first cap is clicked and then drawn listening with no key sent.
    return recordedWindow(clock, scheme, keycapColumn(palette(scheme)), size,
                          keys ? std::optional<std::string>("keycap-dictation") : std::nullopt, keys);
}

// Collects the states first, then turns each into a scene: four in English alone and three
// refusals in two languages, ten for a scheme. Nothing is pressed while the scenes are being
// added; the functions stored here do that when a picture is asked for.
void addKeycaps(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock,
                ui::ColorScheme scheme) {
    // The lambdas below run after this method has returned. They capture the desktop's own objects
    // through these references, so that desktop has to live until the last picture is drawn.
    auto& input = platform::Desktop::current().inputEvents();
    auto& sources = platform::Desktop::current().inputSources();
    struct State {
        std::string name;
        std::function<void()> keys;
        std::string language = "en";
        std::function<void()> after = nullptr; // once the picture is drawn
        ui::Size size = keycapsSize;
    };
    std::vector<State> states{
        {"keycaps", nullptr},
        {"keycaps-listening", [] {}},
        {"keycaps-held",
         [&input] {
             // The keys are pressed and left down, because the picture must show them held. The
             // scene's picture function releases them once the bitmap exists.
             input.pressKey(KeyCode::command);
             input.pressKey(KeyCode::shift);
         }},
        {"keycaps-refusal", [&input] { input.tapKey(KeyCode::a); }},
    };
    for (const char* language : {"en", "ru"}) {
        // English names get no language suffix: the menu refusal is keycaps-refusal-menu in
        // English and keycaps-refusal-menu-ru in Russian, and the scheme's suffix follows either.
        const std::string suffix = std::string(language) == "en" ? "" : "-ru";
        // The window server takes the system's chords before any application: the recorder is handed
        // the key-down as it is when the system's own shortcuts are paused while it listens.
        states.push_back({"keycaps-refusal-system" + suffix,
                          [&input] {
                              platform::Event down = input.makeKeyboardEvent(
                                  platform::EventSourceState::hidSystemState, KeyCode::three, true);
                              // The modifiers are written into this one event instead of being
                              // pressed, so the chord leaves no held key behind.
                              down.flags = platform::EventFlags::command | platform::EventFlags::shift;
                              platform::Desktop::current().application().receive(down);
                          },
                          language, nullptr, refusalKeycapsSize});
        states.push_back({"keycaps-refusal-menu" + suffix,
                          [&input] { input.tapKey(KeyCode::b, platform::EventFlags::command); }, language,
                          nullptr, refusalKeycapsSize});
        states.push_back({"keycaps-refusal-layout" + suffix,
                          [&input, &sources] {
                              // The layout has to be enabled before the tap, since the refusal
                              // depends on what the enabled layouts answer. It stays enabled while
                              // the window is drawn, and the state's last function disables it
                              // again so that later scenes do not see it.
                              sources.enable(platform::InputSources::dvorakID);
                              input.tapKey(KeyCode::slash, platform::EventFlags::command);
                          },
                          language, [&sources] { sources.disable(platform::InputSources::dvorakID); },
                          refusalKeycapsSize});
    }
    for (const State& state : states) {
        // The functions and the size are copied into the picture function, because the list of
        // states is gone by the time it runs.
        scenes.add(
            {.name = state.name + schemeSuffix(scheme),
             .size = state.size,
             .view = nullptr,
             .scheme = scheme,
             .language = state.language,
             .picture = [clock, scheme, keys = state.keys, after = state.after, size = state.size, &input] {
                 // Drawing comes first and cleaning up second: releasing the keys or disabling the
                 // layout earlier could change what the caps show.
                 auto bitmap = recordedKeycaps(clock, scheme, keys, size);
                 // Both modifiers are released whichever state was drawn, and also when no bitmap
                 // came back, so a new state may hold either without its own release. A state that
                 // holds some other key needs one added here.
                 input.releaseKey(KeyCode::shift);
                 input.releaseKey(KeyCode::command);
                 if (after) {
                     after();
                 }
                 return bitmap;
             }});
    }
}

// Four entries light three keys: the right Option key appears twice, for a single and for a double
// press.
ui::View keyboardMap(const V4Palette& p) {
    const V4Key rightOption{"⌥", "r", false, std::nullopt};
    // Copying the key keeps the two entries equal in everything but the double press, so they fall
    // on the same key of the map.
    V4Key optionTwice = rightOption;
    optionTwice.doublePress = true;
    return ui::View(V4KeyboardMap{{{{"⌘", "r", false, std::nullopt}, V4KeyColors::dictation, "Dictation"},
                                   {rightOption, V4KeyColors::commands, "Voice commands"},
                                   {optionTwice, V4KeyColors::polish, "Proofreading"},
                                   {{"fn", "", false, std::nullopt}, V4KeyColors::polish, "Proofreading"}},
                                  p})
        .background(p.group());
}

ui::View keyFaces(const V4Palette& p) {
    std::vector<ui::View> faces;
    for (const V4Key& key :
         {V4Key{"⌘", "r", false, std::nullopt}, V4Key{"⌥", "l", false, std::nullopt},
          V4Key{"⇧", "r", false, std::nullopt}, V4Key{"⌃", "l", false, std::nullopt},
          V4Key{"fn", "", false, std::nullopt}, V4Key{"⌃⌥ D", "", false, "Option + Control + D"},
          V4Key{"⌃⌥⇧⌘ Page Down", "", false, "Command + Option + Control + Shift + Page Down"}}) {
        faces.emplace_back(V4KeyFace{key, p});
    }
    // Seven faces share the row. Of the scene's 704 points, 40 go to padding and 72 to the six
    // gaps, which leaves 592 for the faces; a longer chord in the list may need a wider scene.
    return ui::HStack({.spacing = 12}, std::move(faces))
        .padding(20)
        .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .background(p.group());
}

// Makes one column for each feature the list returns, so a new feature appears here without an
// edit, but the scene's width is fixed. Seven columns of 84 with six gaps of 6 take 624 of 660
// points; an eighth would bring that to 714.
ui::View featureIcons(const V4Palette& p) {
    std::vector<ui::View> columns;
    for (V4HomeFeature feature : allV4HomeFeatures()) {
        columns.push_back(ui::VStack(
            {.spacing = 8}, {V4HomeFeatureIcon{std::string(symbolName(feature)), tint(feature, p), 36, p},
                             V4Font::styled(ui::Text(title(feature)), {.size = 11})
                                 .foreground(p.sec())
                                 .multilineTextAlignment(ui::TextAlignment::center)
                                 .frame(84, std::nullopt)}));
    }
    // Later children are drawn over earlier ones, so the two glows come first and the icons last.
    return ui::ZStack(
               ui::Alignment::center(),
               {V4EllipseGlow{tint(V4HomeFeature::dictation, p).opacity(0.35), 260, 70, {0.3, 0.45}, 0.9},
                V4EllipseGlow{tint(V4HomeFeature::commands, p).opacity(0.3), 220, 60, {0.75, 0.6}, 0.9},
                ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 6}, std::move(columns))})
        .background(p.group());
}

// Four made-up pieces on the 48-unit grid: a square, two triangles and a disc.
ui::View brandPieces(double side) {
    const std::vector<V4BrandMark::Piece> pieces{
        {0, {0xE4572E, "M4 4H26V26H4Z"}},
        {1, {0x17BEBB, "M28 4L44 26H28Z"}},
        {2, {0xFFC914, "M4 28H26L4 44Z"}},
        {3, {0x4C5B9A, "M28 36A8 8 0 1 0 44 36A8 8 0 1 0 28 36Z"}},
    };
    std::vector<ui::View> layers;
    for (const auto& piece : pieces) {
        layers.emplace_back(V4BrandMark::pieceShape(piece, side));
    }
    // The layers are aligned at the top left so that the pieces share one origin and keep their
    // places on the grid.
    return ui::ZStack(ui::Alignment::topLeading(), std::move(layers))
        .frame(side, side, ui::Alignment::topLeading());
}

} // namespace

// Shows the view in a new window, optionally clicks a target and runs the keys, then renders and
// closes. Without a target the keys are ignored. The result is empty when the named target is not
// in the view.
std::optional<ui::Bitmap> recordedWindow(const std::shared_ptr<platform::ManualClock>& clock,
                                         ui::ColorScheme scheme, ui::View view, ui::Size size,
                                         const std::optional<std::string>& target,
                                         const std::function<void()>& keys,
                                         const platform::WindowChrome& chrome) {
    auto& desktop = platform::Desktop::current();
    ui::HostingWindow::Style style;
    style.backgroundColor = ui::Color::windowBackground();
    auto host = ui::HostingWindow::make({.identifier = "recorded-scene", .frame = {{200, 200}, size}},
                                        std::move(view), style);
    host->window().setChrome(chrome);
    host->setAppearance(scheme);
    desktop.application().activate();
    host->window().makeKeyAndOrderFront();
    // The clock is drained here, after the click and after the keys, so that each step meets the
    // finished result of the one before. Looking up the target earlier could find no node or an
    // old frame.
    clock->runUntilIdle();
    if (target) {
        const ui::Node* node = host->find(*target);
        if (!node) {
            std::fprintf(stderr, "render-windows: no %s to click\n", target->c_str());
            return std::nullopt;
        }
        const ui::Rect f = node->frame();
        // The click lands 20 points inside the right edge at mid-height: for a frame at 40, 30
        // sized 300 by 32 that is 320, 46 before the conversion to screen coordinates.
        desktop.inputEvents().click(host->screenPoint({f.maxX() - 20, f.minY() + f.size.height / 2}));
        clock->runUntilIdle();
        if (keys) {
            keys();
            clock->runUntilIdle();
        }
    }
    // The bitmap is taken before the recording stops and the window closes, as either would end
    // the state the picture is meant to show.
    ui::Bitmap bitmap = host->render(2);
    // The recorder focus is shared by all windows, so a recording left running would carry over
    // into the next picture.
    V4ShortcutRecorderFocus::shared().stop();
    host->window().close();
    clock->runUntilIdle();
    return bitmap;
}

void addKeyScenes(SceneList& scenes, const std::shared_ptr<platform::ManualClock>& clock) {
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        // Each view function below copies the palette, since it runs after this pass of the loop
        // has ended.
        const V4Palette p = palette(scheme);
        addKeycaps(scenes, clock, scheme);
        scenes.add({.name = "keyboard-map" + schemeSuffix(scheme),
                    .size = {644, V4KeyboardMap::height},
                    .view = [p] { return keyboardMap(p); },
                    .scheme = scheme});
        scenes.add({.name = "key-faces" + schemeSuffix(scheme),
                    .size = {704, 80},
                    .view = [p] { return keyFaces(p); },
                    .scheme = scheme});
        scenes.add({.name = "home-feature-icons" + schemeSuffix(scheme),
                    .size = {660, 150},
                    .view = [p] { return featureIcons(p); },
                    .scheme = scheme});
    }
    auto orb = [](double size) {
        return ui::View(V4Orb{size}).frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity});
    };
    scenes.add({.name = "orb-small", .size = {60, 60}, .view = [orb] { return orb(30); }});
    scenes.add({.name = "orb-large", .size = {140, 140}, .view = [orb] { return orb(80); }});
    // The two marks and the gap between them take 48, 16 and 24 points, 88 of the scene's 120.
    scenes.add({.name = "brand-pieces", .size = {120, 80}, .view = [] {
                    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 16},
                                      {brandPieces(48), brandPieces(24)})
                        .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity});
                }});
}

} // namespace marlet::tools
