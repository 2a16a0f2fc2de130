// The time-saved card of the statistics page: the ring, the sources of the saving and the speed factor.
#include "common/StatsFormat.hpp"
#include "common/StatsNumbers.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/V4HelpButton.hpp"
#include "settings/kit/V4GlowFill.hpp"
#include "settings/kit/V4IconView.hpp"
#include "settings/kit/V4RoundedChrome.hpp"
#include "settingswindow/stats/V4StatsPage.hpp"
#include "stats/StatsCaptions.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

// An arc ends 11 before the end of its share and the next starts 16 after it. With round ends of
// 5.5 each, the gap runs from a - 5.5 to a + 10.5, so 16 stay clear.
constexpr double savedRingGap = 16;
// Also the stroke width at scale 1: a change here alters both the thickness drawn by savedRing and
// the length taken off in ringSegments.
constexpr double savedRingCap = 11; // the round ends add half the stroke at each end
constexpr double savedRingAcross = 132;
constexpr double savedRingBase = 160; // the ring frame this scale is drawn for

ui::View savedStyled(const InterfaceText& text, V4Font::Style style) {
    return V4Font::styled(ui::Text(text), style);
}

// A count with the interface language's grouping.
InterfaceText statsNumber(std::int64_t value) {
    return InterfaceText::written([value] { return V4StatsModel::numberText(value); });
}

// A stored saving from a damaged file draws as none rather than as a backwards arc.
double savedLength(double seconds) {
    return std::max(0.0, StatsNumbers::finite(seconds));
}

} // namespace

// Splits ringUsable between the three sources in proportion to their seconds and lays the arcs one
// after another. Order and colours match the rows of timeSavedDetails, which serve as the ring's
// legend, so change both together.
std::array<V4StatsPage::RingSegment, 3> V4StatsPage::ringSegments(double voice, double edits, double layout,
                                                                  const V4Palette& p) {
    double v = savedLength(voice), e = savedLength(edits), l = savedLength(layout);
    // The floor of 1 second keeps the division defined when all three are 0. Savings of 300, 100
    // and 0 give a total of 400 and shares of 75 %, 25 % and 0 % of ringUsable.
    double total = std::max(v + e + l, 1.0);
    double a = v / total * ringUsable, b = e / total * ringUsable, c = l / total * ringUsable;
    // Taking off the cap can leave zero or less for a small source, so the length is held at 1 or
    // more: a source with no saving still shows as a dot made by its round ends. The third arc
    // starts after two shares and two gaps, at a + b + 32.
    return {
        RingSegment{0, std::max(a - savedRingCap, 1.0), p.acc()},
        RingSegment{a + savedRingGap, std::max(b - savedRingCap, 1.0), p.edits()},
        RingSegment{(a + savedRingGap) + (b + savedRingGap), std::max(c - savedRingCap, 1.0), p.layout()}};
}

// Empty when the saved time displays as 0 h 0 m, so the ring shows its bare track; otherwise the
// minimum lengths in ringSegments would draw three dots around a zero.
std::vector<V4StatsPage::RingSegment> V4StatsPage::ringArcs(const V4StatsModel& model, const V4Palette& p) {
    StatsFormat::DurationParts shown = StatsFormat::durationParts(model.savedSeconds());
    if (shown.hours == 0 && shown.minutes == 0) {
        return {};
    }
    const MonthlyStatsMonth& record = model.record;
    std::array<RingSegment, 3> segments =
        ringSegments(record.voiceSavedSeconds().value_or(0), record.correctionSavedSeconds(),
                     record.layoutSavedSeconds(), p);
    return {segments.begin(), segments.end()};
}

// Picks one of three sentences, or none when there is neither a minute of meetings nor a draft;
// timeSavedDetails then leaves out the whole row with its dividing line.
std::optional<V4Text> V4StatsPage::extraLine(double meetingSeconds, std::int64_t drafts) {
    // Meetings count once their length rounds to at least one minute: 20 seconds are 0.33 minutes,
    // which rounds to 0 and leaves them out.
    bool meetings = StatsNumbers::rounded(StatsNumbers::finite(meetingSeconds) / 60) >= 1;
    if (!meetings && drafts < 1) {
        return std::nullopt;
    }
    if (meetings && drafts < 1) {
        return V4Text("Plus %@ of meetings transcribed").filled({V4StatsModel::durationText(meetingSeconds)});
    }
    if (meetings) {
        return V4Text("Plus %@ of meetings transcribed and %@ %@ drafted")
            .filled({V4StatsModel::durationText(meetingSeconds), std::to_string(drafts),
                     V4Text::plural(drafts, "text", "texts")});
    }
    return V4Text("Plus %@ %@ drafted")
        .filled({std::to_string(drafts), V4Text::plural(drafts, "text", "texts")});
}

// The digits and ringArcs both start from model.savedSeconds(), so the arcs and the time inside
// them describe the same saving.
ui::View V4StatsPage::timeSavedCard(const V4StatsModel& model) const {
    V4StatsMetrics k = metrics();
    StatsFormat::DurationParts parts = StatsFormat::durationParts(model.savedSeconds());
    // One factor sizes the ring's diameter and stroke together. A frame of 120, for instance,
    // gives 0.75, so a diameter of 99 and a stroke of 8.25.
    double scale = k.ringFrame() / savedRingBase;
    std::vector<ui::View> pieces{
        ui::ZStack({savedRing(ringArcs(model, p), parts.hours, parts.minutes, model, scale)})
            .frame(k.ringFrame(), k.ringFrame()),
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, {timeSavedDetails(model)})
            .frame({.maxWidth = INFINITY, .alignment = ui::Alignment::leading()})};
    // "—× faster by voice" would claim a speed no one has measured yet.
    if (std::optional<double> speedup = model.voiceSpeedup()) {
        pieces.push_back(speedColumn(*speedup));
    }
    ui::View row = ui::HStack({.spacing = k.heroSpacing()}, std::move(pieces));
    bool dark = p.dark;
    V4GlowFill glow{p.group(),
                    {{ui::Color::hex(0xFF9433, dark ? 0.26 : 0.24), 220, 0.08, 1.18},
                     {dark ? ui::Color::hex(0x2E4B85, 0.7) : ui::Color::hex(0x7A9CCA, 0.34), 280, 0.98, 1.12},
                     {p.acc().opacity(dark ? 0.14 : 0.16), 200, 0.2, -0.3}}};
    // The glow is clipped with the same radius that the chrome gets below; with different radii it
    // would show past the card's corners or stop short of them.
    ui::View card = row.padding({k.heroPadV(), k.heroPadH(), k.heroPadV(), k.heroPadH()})
                        .background(ui::View(glow).clipShape(
                            ui::Shape::roundedRectangle(k.heroRadius(), ui::CornerStyle::continuous)));
    return v4RoundedChrome(card, p, ui::Color::clear(), k.heroRadius()).accessibilityIdentifier("stats-hero");
}

ui::View V4StatsPage::savedRing(const std::vector<RingSegment>& segments, std::int64_t hours,
                                std::int64_t minutes, const V4StatsModel& model, double scale) const {
    V4StatsMetrics k = metrics();
    double across = savedRingAcross * scale;
    double stroke = savedRingCap * scale;
    std::vector<ui::View> layers;
    layers.push_back(ui::Shape::circle().stroke(p.fill(), {.lineWidth = stroke}).frame(across, across));
    int index = 0;
    // Dividing by ringCircumference turns lengths into the fractions that trim expects, so segment
    // lengths need no scaling. The arcs share one quarter turn, which keeps their spacing. The
    // identifiers count from 1 in segment order.
    for (const RingSegment& segment : segments) {
        layers.push_back(
            ui::Shape::circle()
                .trim(segment.from / ringCircumference, (segment.from + segment.len) / ringCircumference)
                .stroke(segment.color, {.lineWidth = stroke, .lineCap = ui::LineCap::round})
                .frame(across, across)
                .rotationEffect(-90)
                .accessibilityIdentifier("stats-ring-arc-" + std::to_string(++index)));
    }
    // From 100 hours on the third digit needs room, so the digits shrink to 80 % of their size; 99
    // hours still get the full size. The minutes share this style and shrink too.
    double digits = hours < 100 ? k.ringDigits() : 0.8 * k.ringDigits();
    V4Font::Style digitStyle{
        .size = digits, .weight = ui::FontWeight::bold, .lineHeight = 1, .tracking = -0.04};
    V4Font::Style unitStyle{.size = k.ringUnit(), .weight = ui::FontWeight::semibold, .lineHeight = 1};
    auto unit = [&](const V4Text& text) {
        return savedStyled(text, unitStyle).foreground(p.sec()).padding({0, 1, 0, 1});
    };
    // The pieces share a baseline so that the small units stand level with the large digits. The
    // numbers go in verbatim, without grouping: 1200 hours read 1200. The space before the minutes
    // sets them off from the h.
    ui::View time = ui::HStack(
        {.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 0},
        {savedStyled(InterfaceText::verbatim(std::to_string(hours)), digitStyle)
             .accessibilityIdentifier("stats-ring-hours"),
         unit(V4Text("h")), savedStyled(InterfaceText::verbatim(" " + std::to_string(minutes)), digitStyle),
         unit(V4Text("m"))});
    std::int64_t elapsed = model.days.countedDays();
    const V4Text dayLine =
        V4Text("in %@ %@").filled({std::to_string(elapsed), V4Text::plural(elapsed, "day", "days")});
    layers.push_back(ui::VStack({.spacing = 5}, {time, savedStyled(dayLine, {.size = 12, .lineHeight = 1.3})
                                                           .foreground(p.sec())
                                                           .multilineTextAlignment(ui::TextAlignment::center)
                                                           .frame({.maxWidth = k.dayLineWidth()})}));
    return ui::ZStack(std::move(layers));
}

// Builds the column from top to bottom. The measure and the extra line are left out when there is
// nothing to say, while the three source rows appear even at zero.
ui::View V4StatsPage::timeSavedDetails(const V4StatsModel& model) const {
    V4StatsMetrics k = metrics();
    const MonthlyStatsMonth& record = model.record;
    std::vector<ui::View> children;
    children.push_back(
        savedStyled(V4Text("Estimated time saved"),
                    {.size = k.heroTitle(), .weight = ui::FontWeight::bold, .tracking = -0.02}));
    if (std::optional<StatsCaptions::Measure> measure =
            StatsCaptions::Measure::forSeconds(model.savedSeconds())) {
        children.push_back(
            savedStyled(measure->text(), {.size = 13}).foreground(p.sec()).padding({2, 0, 0, 0}));
    }
    const V4Text words = V4Text("%@ %@").filled({V4StatsModel::numberText(record.dictatedWords),
                                                 V4Text::plural(record.dictatedWords, "word", "words")});
    children.push_back(
        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = k.benefitSpacing()},
                   {benefitRow(p.acc(), V4Text("By voice"), words, record.voiceSavedSeconds().value_or(0)),
                    benefitRow(p.edits(), V4Text("Text edits"), statsNumber(record.correctionCount()),
                               record.correctionSavedSeconds()),
                    benefitRow(p.layout(), V4Text("Layout auto-fix"), statsNumber(record.layoutCorrections),
                               record.layoutSavedSeconds())})
            .padding({k.benefitPadV(), 0, k.benefitPadV(), 0}));
    if (std::optional<V4Text> extra = extraLine(record.meetingSeconds, model.draftCount())) {
        children.push_back(
            ui::HStack({.spacing = 7},
                       {ui::View(V4IconView{V4Icon::video, 13, 1.6}).foreground(p.ter()),
                        savedStyled(*extra, {.size = 12}).foreground(p.sec()).fixedSize(false, true)})
                .padding({11, 0, 0, 0})
                .frame({.maxWidth = INFINITY, .alignment = ui::Alignment::leading()})
                .overlay(ui::Shape::rectangle().fill(p.line()).frame(std::nullopt, 1), ui::Alignment::top()));
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(children));
}

// The spacer pushes the duration to the trailing edge, and digits of equal width make the figures
// of the three rows line up under one another.
ui::View V4StatsPage::benefitRow(ui::Color color, const InterfaceText& label, const InterfaceText& value,
                                 double seconds) const {
    return ui::HStack(
        {.spacing = 8},
        {ui::Shape::circle().fill(color).frame(8, 8), savedStyled(label, {.size = 13}).foreground(p.sec()),
         savedStyled(value, {.size = 12}).foreground(p.ter()).padding({0, 6, 0, 0}), ui::Spacer(0),
         savedStyled(InterfaceText::written([&] { return V4StatsModel::durationText(seconds); }),
                     {.size = 13, .weight = ui::FontWeight::bold, .monospacedDigits = true})
             .foreground(p.ink())});
}

ui::View V4StatsPage::speedColumn(double speedup) const {
    V4StatsMetrics k = metrics();
    ui::View figure =
        savedStyled(
            InterfaceText::written([speedup] { return V4StatsModel::decimalText(speedup, 1) + "\u00D7"; }),
            {.size = k.speedFigure(), .weight = ui::FontWeight::bold, .lineHeight = 1, .tracking = -0.05})
            .foreground(p.acc())
            .shadow(p.dark ? p.acc().opacity(0.45) : ui::Color::clear(), 12)
            .accessibilityIdentifier("stats-speed-factor");
    V4Font::Style caption{.size = 12, .lineHeight = 1.35};
    ui::View captions =
        ui::VStack(
            {.spacing = 0},
            {savedStyled(V4Text("faster by voice"), caption),
             ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 3},
                        {savedStyled(V4Text("than by hand"), caption), V4HelpButton{V4Help::howcount, v4, p}})
                 .padding({0.9, 0, 0, 0})})
            .foreground(p.sec());
    // The leading padding, 17 or 31 points by the metrics, comes before the overlay, so the
    // dividing line stands at the column's outer edge and not against the figure.
    return ui::VStack({.spacing = 6}, {figure, captions})
        .fixedSize()
        .padding({0, k.pick(17, 31), 0, 0})
        .overlay(ui::Shape::rectangle().fill(p.line()).frame(1, std::nullopt), ui::Alignment::leading());
}

} // namespace marlet
