/*
 * Draws the microphone row: a live level meter, or a button when access is denied or opening
 * failed, beside a pop-up of the input devices. A session in the view's state owns the test that
 * feeds the meter, and the first drawing ties two watches to it. A change of the choice reads the
 * devices again and restarts the test; a window becoming key starts it while the settings are
 * shown. Appearing reads the devices and starts the test, disappearing stops it. Picking an entry
 * only informs `DictationMicrophones`, whose revision brings the row up to date.
 */
#include "settings/kit/V4MicRows.hpp"

#include "audio/DictationAudioDevices.hpp"
#include "audio/DictationMicrophones.hpp"
#include "common/V4Text.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/PopUpButtonControl.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Subscription.hpp"
#include "settings/V4StandOverrides.hpp"
#include "settings/kit/V4Badge2.hpp"
#include "settings/kit/V4ButtonStyle.hpp"
#include "settings/kit/V4Row.hpp"
#include "stats/V4StatsModel.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

constexpr std::string_view privacySettingsURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone";

// What the rows keep for their lifetime: the meter's test and the watches that drive it.
struct MicRowsSession {
    std::shared_ptr<V4MicTest> test;
    ui::Subscription revision;
    platform::NotificationCenter::Token becameKey;
};

// The picker's entries and what the automatic one names, read when the rows appear and at every
// change of the choice, not at every drawing.
struct MicRowsDevices {
    ui::State<std::vector<DictationMicrophone>> inputs;
    ui::State<std::string> automaticName;
    // Concerns the microphone in use: the chosen one if it is present, otherwise the automatic
    // one.
    ui::State<bool> bluetooth;

    // Writes only a different value, so a refresh that finds the same devices leaves the state
    // untouched.
    template <class T> static void assign(const ui::State<T>& state, T value) {
        if (!(state.get() == value)) {
            state.set(std::move(value));
        }
    }

    void refresh() const {
        // With a stand name set, the audio devices are not queried at all: the list stays empty
        // and the name goes into the automatic entry.
        if (auto stand = V4StandOverrides::standMicName()) {
            assign(inputs, {});
            assign(automaticName, *stand);
            assign(bluetooth, false);
            return;
        }
        auto microphones = DictationAudioDevices::inputMicrophones();
        // Passing no choice asks what the automatic entry would pick now, even while a particular
        // microphone is selected, because the picker shows that name in either case.
        auto automatic =
            DictationMicrophones::resolve(microphones, std::nullopt, DictationAudioDevices::defaultInputUID(),
                                          DictationAudioDevices::defaultOutputIsBluetooth());
        auto stored = DictationMicrophones::shared().selectedUID();
        auto inUse = std::ranges::find_if(microphones, [&](const auto& mic) { return stored == mic.uid; });
        // A stored microphone that is not connected falls through to the automatic one; with
        // neither, the answer is false.
        assign(bluetooth,
               inUse != microphones.end() ? inUse->isBluetooth() : automatic && automatic->isBluetooth());
        assign(automaticName, automatic ? automatic->name : V4Text("no microphone").resolved());
        // Moved last, because `inUse` points into this vector.
        assign(inputs, std::move(microphones));
    }
};

// Bluetooth is looked at before the phase; none leaves the row without a hint.
std::optional<V4Text> hint(V4MicTest::Phase phase, bool bluetooth) {
    using Phase = V4MicTest::Phase;
    if (bluetooth) {
        return V4Text("Live level; no audio is saved. A Bluetooth microphone may change headphone audio "
                      "quality.");
    }
    switch (phase) {
    case Phase::busy:
        return V4Text("Meter paused during recording");
    case Phase::denied:
        return V4Text("No microphone access");
    case Phase::failed:
        return V4Text("Couldn’t open the microphone");
    case Phase::idle:
    case Phase::listening:
        break;
    }
    return std::nullopt;
}

// `barWidth` comes in already animated, while the spoken value is taken from `level` itself and so
// skips the steps in between.
ui::View meter(const V4Palette& p, float level, double barWidth) {
    // Cuts to whole percent instead of rounding: 0.879 becomes 0.87.
    const double whole = std::trunc(static_cast<double>(level) * 100) / 100;
    return ui::ZStack(
               ui::Alignment::leading(),
               {ui::Shape::capsule(ui::CornerStyle::continuous).fill(p.fill()),
                ui::Shape::capsule(ui::CornerStyle::continuous).fill(p.accentColor()).frame(barWidth, 6)})
        .frame(V4MicRows::meterWidth, 6)
        .accessibilityLabel(V4Text("Microphone level").resolved())
        .accessibilityValue(V4StatsModel::percentText(whole));
}

// Denied in the system's settings: only the person can change it there; otherwise the test asks or
// tries again.
void resolveAccess(const V4MicTest::Probes& probes, V4MicTest& test) {
    if (probes.authorization() == V4MicTest::AuthorizationStatus::denied) {
        platform::Desktop::current().workspace().openURL(std::string(privacySettingsURL));
    } else {
        test.checkAccess();
    }
}

ui::View picker(const MicRowsDevices& devices, DictationMicrophones& microphones) {
    // An empty uid stands for the automatic choice, here and in the first entry.
    const std::string stored = microphones.selectedUID().value_or("");
    std::vector<std::pair<std::string, std::string>> entries{
        {"", V4Text("Automatic · %@").filled({devices.automaticName.get()}).resolved()}};
    for (const auto& input : devices.inputs.get()) {
        entries.emplace_back(input.uid, input.name);
    }
    // A chosen microphone that is not in the list gets an entry of its own, so the pop-up keeps
    // showing that choice instead of appearing to be automatic.
    if (!stored.empty() &&
        std::ranges::none_of(devices.inputs.get(), [&](const auto& i) { return i.uid == stored; })) {
        entries.emplace_back(stored, V4Text("Selected microphone unavailable").resolved());
    }
    // Finds an entry in every case: an empty uid matches the first, a listed one its own, and any
    // other the entry just added. The index therefore stays within the list.
    auto current = std::ranges::find_if(entries, [&](const auto& entry) { return entry.first == stored; });
    const int selected = static_cast<int>(current - entries.begin());
    // Holds its own copy of the entries but only a reference to `microphones`, which must outlive
    // the control; `body` passes the shared instance.
    auto update = [entries, selected, &microphones](ui::PopUpButtonControl& button) {
        std::vector<std::string> titles;
        for (const auto& entry : entries) {
            titles.push_back(entry.second);
        }
        // Replaced at every update, even when the titles stay the same, because it maps the index
        // to a uid through its copy of the entries; an older copy could choose another device.
        button.action = [&button, entries, &microphones] {
            const int index = button.indexOfSelectedItem();
            // Guards against a control with no selection and an index outside this copy.
            if (index >= 0 && index < static_cast<int>(entries.size())) {
                const std::string& uid = entries[static_cast<std::size_t>(index)].first;
                microphones.choose(uid.empty() ? std::nullopt : std::optional(uid));
            }
        };
        // The items are rebuilt only when a title differs, so an ordinary redraw, such as one for
        // a new level, leaves the pop-up's items alone.
        if (button.itemTitles() != titles) {
            button.removeAllItems();
            for (auto& title : titles) {
                button.addItem(std::move(title));
            }
        }
        // Comes after the rebuild, which discards the items the former selection belonged to.
        if (button.indexOfSelectedItem() != selected) {
            button.selectItem(selected);
        }
    };
    return ui::Hosted<ui::PopUpButtonControl>([] { return std::make_unique<ui::PopUpButtonControl>(); },
                                              update)
        .frame({.maxWidth = 280});
}

} // namespace

ui::View V4MicRows::body(ui::Context& context) const {
    const auto& session = context.state(std::make_shared<MicRowsSession>()).get();
    MicRowsDevices devices{context.state(std::vector<DictationMicrophone>{}), context.state(std::string()),
                           context.state(false)};
    auto& microphones = DictationMicrophones::shared();
    // Runs once per session: later drawings find the test and do not add the watches again.
    if (!session->test) {
        session->test = V4MicTest::make(probes);
        // The watches hold the test weakly, so a late call after the session is gone does nothing.
        std::weak_ptr<V4MicTest> test = session->test;
        // The devices are read before the restart, so the picker and the meter both follow the new
        // choice.
        session->revision = microphones.observeRevision([devices, test] {
            devices.refresh();
            if (auto live = test.lock()) {
                live->restart();
            }
        });
        session->becameKey = platform::NotificationCenter::defaultCenter().observe(
            std::string(platform::Windows::didBecomeKey),
            [test, settingsShown = probes.settingsShown](const platform::Notification&) {
                // The notification is observed for windows in general, so `settingsShown` decides
                // whether the meter should run.
                auto live = test.lock();
                if (live && settingsShown()) {
                    live->start(true);
                }
            });
    }
    V4MicTest& test = *session->test;
    microphones.revision(); // redrawn at every change of the choice
    const V4MicTest::Phase phase = test.phase.get();
    const float level = test.level.get();
    // Level 0 gives an empty bar and 1 the full `meterWidth`; the change eases out over 0.12
    // seconds.
    const double barWidth =
        context.animated(meterWidth * static_cast<double>(level), ui::Animation::easeOut(0.12));
    // These two phases swap the meter for a button and mark the row as a warning; a busy test
    // keeps its meter.
    const bool broken = phase == V4MicTest::Phase::denied || phase == V4MicTest::Phase::failed;
    ui::View status =
        broken
            ? ui::Button(
                  v4CaptionText(phase == V4MicTest::Phase::denied ? V4Text("Check access") : V4Text("Retry")),
                  [probes = probes, test = session->test] { resolveAccess(probes, *test); },
                  V4ButtonStyle{p, false})
            : meter(p, level, barWidth);
    // The closures share the session's one test, so a row that comes back restarts the test it
    // stopped.
    return ui::View(V4Row{.label = V4Text("Microphone"),
                          .lead = std::nullopt,
                          .labelExtra = std::nullopt,
                          .hint = hint(phase, devices.bluetooth.get()),
                          .warn = broken,
                          .p = p,
                          .control = ui::HStack({.spacing = 12}, {status, picker(devices, microphones)})})
        .onAppear([devices, test = session->test] {
            devices.refresh();
            test->start(true);
        })
        .onDisappear([test = session->test] { test->stop(); });
}

} // namespace marlet
