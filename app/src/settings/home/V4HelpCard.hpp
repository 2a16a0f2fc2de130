#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4Help.hpp"
#include "stats/V4StatsModel.hpp"

#include <functional>

namespace marlet {

// The help card of a topic, opened by a help button: under the button's frame `anchor` in the
// window's coordinate space "v4win" (above it when there is no room below), within a window of size
// `window`. `howcount` breaks the month's time saved into its parts and tries another typing speed;
// `potential` estimates what dictating part of the typed text would save. Its sliders last as long
// as the card is shown; nothing it computes is stored. `close` dismisses it.
struct V4HelpCard {
    static constexpr double width = 380;
    static constexpr double margin = 10;
    static constexpr double defaultSpeed = 268; // characters per minute when the month measured none
    static constexpr double defaultShare = 25;  // percent of typed text assumed dictated

    V4Help kind = V4Help::howcount;
    ui::Rect anchor;
    ui::Size window;
    V4StatsModel model;
    V4Palette p;
    std::function<void()> close;

    // The card's top-left corner for its measured size (zero before the first measurement).
    static ui::Point placement(const ui::Rect& anchor, ui::Size window, ui::Size size);
    // The typing speed the card starts from, and the lower bound of its slider (up to 500).
    static double startSpeed(const MonthlyStatsMonth& record);
    static double lowestSpeed(const MonthlyStatsMonth& record);
    // Seconds a 30-day month would save with `share` percent of the typed text dictated, typing at `cpm`.
    static double potentialSeconds(const MonthlyStatsMonth& record, double cpm, double share);
    // Voice seconds per dictated character, 0 without dictation.
    static double voicePerCharacter(const MonthlyStatsMonth& record);
    // The month's observed days, at least 1.
    static std::int64_t days(const MonthlyStatsMonth& record);

    ui::View body(ui::Context& context) const;

private:
    ui::View howcount(double cpm, ui::State<double> speed) const;
    ui::View potential(double cpm, double share, ui::State<double> shareState) const;
    ui::View header(const InterfaceText& title, const InterfaceText& subtitle) const;
    ui::View row(const InterfaceText& label, const InterfaceText& detail, const InterfaceText& value,
                 bool total = false) const;
    ui::View sliderPanel(ui::View title, ui::View slider, const InterfaceText& result,
                         const InterfaceText& caption) const;
    ui::View panelTitle(const InterfaceText& lead, const InterfaceText& figure) const;
    ui::View footnote(const InterfaceText& text) const;
    ui::View frame(ui::View content) const;
};

} // namespace marlet
