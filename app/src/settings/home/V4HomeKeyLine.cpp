/*
 * Shows the stored key as a button that starts recording a new one when clicked. Whether it
 * records is not kept here but read from the shared focus: the line records while the owner there
 * is its own identity, so it stops once the owner is another. While it records, a one-point
 * capture view sits behind the label with bindings to the refusal and the held chord, and the
 * label shows those texts in place of the key.
 */
#include "settings/home/V4HomeKeyLine.hpp"

#include "common/InterfaceText.hpp"
#include "common/V4Text.hpp"
#include "design/V4Font.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/home/V4HomeProbe.hpp"
#include "settings/keys/V4KeyCapture.hpp"
#include "settings/keys/V4ShortcutRecorderFocus.hpp"

#include <string>

namespace marlet {
namespace {

ui::View word(const InterfaceText& text, ui::FontWeight weight, ui::Color color, int lines = 1) {
    return V4Font::styled(ui::Text(text), {.size = 11.5, .weight = weight})
        .foreground(color)
        .lineLimit(lines);
}

} // namespace

ui::View V4HomeKeyLine::body(ui::Context& context) const {
    using Texts = ui::State<std::optional<std::string>>;
    // Kept in state because it must stay the same from one build of the body to the next; a fresh
    // value each time would never match the owner claimed earlier.
    const ui::State<std::string> identity = context.state(platform::Crypto::uuidString());
    const Texts problem = context.state(std::optional<std::string>());
    const Texts held = context.state(std::optional<std::string>());
    V4ShortcutRecorderFocus& focus = V4ShortcutRecorderFocus::shared();
    const bool recording = focus.owner() == identity.get();

    // A refusal and a held chord are shown as the recorder wrote them while it records.
    InterfaceText message;
    ui::FontWeight weight = ui::FontWeight::regular;
    ui::Color color = p.sec();
    InterfaceText action;
    if (recording) {
        // A refusal wins over a held chord, and the prompt appears only when there is neither.
        message = problem.get() ? InterfaceText::verbatim(*problem.get())
                  : held.get()  ? InterfaceText::verbatim(*held.get())
                                : InterfaceText(V4Text("Press a key…"));
        weight = ui::FontWeight::medium;
        color = problem.get() ? p.warn() : p.ink();
        action = V4Text("Esc to cancel");
    } else {
        message = key ? InterfaceText::verbatim(key->label()) : InterfaceText(V4Text("Not assigned"));
        action = key ? V4Text("Change") : V4Text("Assign");
    }
    // A refusal says what the chord does, and on which layout: it may take up to three lines rather
    // than lose its end.
    const bool refused = recording && problem.get();
    ui::View text = word(message, weight, color, refused ? 3 : 1);
    // Keeps the text at its full height, so a tight layout cannot squeeze the extra lines away.
    if (refused) {
        text = text.fixedSize(false, true);
    }
    ui::View label =
        ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 4},
                   {std::move(text), word(InterfaceText::verbatim("·"), ui::FontWeight::regular, p.sec()),
                    word(action, ui::FontWeight::semibold, p.acc())})
            .contentShape(ui::Shape::rectangle());

    // Both texts are cleared on each start, or the refusal of an earlier recording would greet the
    // new one. With no `canRecord` given, recording is allowed.
    auto start = [canRecord = canRecord, identity, problem, held] {
        V4ShortcutRecorderFocus::shared().claim(identity.get(),
                                                [&canRecord] { return !canRecord || canRecord(); });
        problem.set(std::nullopt);
        held.set(std::nullopt);
    };
    // Shared by the capture view and the button's disappearance; without the latter the shared
    // focus could go on naming a line that has left the screen. It passes its own identity, so the
    // release names this line and no other.
    auto stop = [identity] { V4ShortcutRecorderFocus::shared().release(identity.get()); };
    // Stays an empty view unless recording, so the capture exists only for that time.
    ui::View capture;
    if (recording) {
        capture = ui::View(V4KeyCapture{recorder, problem.binding(), held.binding(), stop})
                      .frame(1, 1)
                      .id("capture");
    }
    return homeProbe(ui::Button(std::move(label), start)
                         .background(std::move(capture))
                         .onDisappear(stop)
                         .accessibilityIdentifier(std::string(identifier)),
                     "stage-key");
}

} // namespace marlet
