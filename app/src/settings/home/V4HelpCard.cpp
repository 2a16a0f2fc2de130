/*
 * Builds the help card for one of two topics from a month's record and places it beside the button
 * that opened it. `body` holds the card's measured size and the two slider values as view state,
 * passes the slider values to `howcount` or `potential`, and wraps the result in the common frame.
 * A moved slider changes only those values, from which the figures are worked out again; the
 * record is only read. The static functions hold the arithmetic and depend on nothing but their
 * arguments.
 */
#include "settings/home/V4HelpCard.hpp"

#include "common/HorizontalSpace.hpp"
#include "common/StatsFormat.hpp"
#include "common/V4Text.hpp"
#include "design/MarletCloseIcon.hpp"
#include "design/V4Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/SliderControl.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "settings/V4AnchoredButton.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace marlet {
namespace {

constexpr double maxSpeed = 500;
constexpr double speedStep = 2;
constexpr double shareStep = 5;

// Damaged counters (negative, not finite) count as nothing, as absent ones do.
double seconds(const std::optional<double>& value) {
    return value && std::isfinite(*value) && *value > 0 ? *value : 0;
}

// Cuts the fraction off and adds no digit grouping: 268.9 gives "268".
std::string plainNumber(double value) {
    return std::to_string(static_cast<long long>(value));
}

ui::View styled(const InterfaceText& text, V4Font::Style style, ui::Color color) {
    return V4Font::styled(ui::Text(text), style).foreground(color);
}

} // namespace

ui::Point V4HelpCard::placement(const ui::Rect& anchor, ui::Size window, ui::Size size) {
    double y = anchor.maxY() + 8;
    // With a 640 high window, a 300 high card and a button from y 600 to 620, the card would start
    // at 628 and end at 928, past the limit of 630. It goes above instead, at 600 - 300 - 8 = 292.
    // The top margin wins when there is no room above either, so the card's top and its close
    // button stay in the window.
    if (window.height - margin < y + size.height) {
        y = std::max(anchor.minY() - size.height - 8, margin);
    }
    double centre = anchor.minX() + anchor.size.width / 2;
    // Centred under the button, then kept inside the side margins. The fixed `width` is used, not
    // the measured one, so x is right even before the first measurement. In a 900 wide window a
    // button centred at 850 asks for 660 and gets 900 - 380 - 10 = 510. The left margin is applied
    // last and wins in a window too narrow for both.
    double x = std::max(std::min(window.width - width - margin, centre - width / 2), margin);
    return {x, y};
}

double V4HelpCard::startSpeed(const MonthlyStatsMonth& record) {
    std::optional<std::int64_t> speed = record.effectiveTypingSpeed();
    // A speed of zero or less counts as not measured.
    return speed && *speed > 0 ? static_cast<double>(*speed) : defaultSpeed;
}

double V4HelpCard::lowestSpeed(const MonthlyStatsMonth& record) {
    std::optional<std::int64_t> speed = record.effectiveTypingSpeed();
    // A slow typist's own speed becomes the lower bound: a measured 90 gives 90, a measured 200
    // gives 120. With the same test for a usable speed as in `startSpeed`, the starting value
    // never lies below the slider's range.
    return speed && *speed > 0 && *speed < 120 ? static_cast<double>(*speed) : 120;
}

double V4HelpCard::voicePerCharacter(const MonthlyStatsMonth& record) {
    double characters =
        static_cast<double>(record.measuredCappedDictatedCharacters.value_or(record.dictatedCharacters));
    // Guards the division below.
    if (characters < 1) {
        return 0;
    }
    // Speaking and processing both count as the cost of a dictation: 900 s of speech and 300 s of
    // processing over 6000 characters give 0.2 s per character. A missing time adds nothing.
    return (seconds(record.measuredCappedSpeechWorkSeconds) +
            seconds(record.measuredCappedProcessingSeconds)) /
           characters;
}

std::int64_t V4HelpCard::days(const MonthlyStatsMonth& record) {
    // `potentialSeconds` divides by this, so an unknown or zero count becomes one day.
    return std::max<std::int64_t>(record.observedDays().value_or(1), 1);
}

double V4HelpCard::potentialSeconds(const MonthlyStatsMonth& record, double cpm, double share) {
    double characters =
        static_cast<double>(record.measuredCappedDictatedCharacters.value_or(record.dictatedCharacters));
    double voice = voicePerCharacter(record);
    // The floor of one character a minute keeps a zero speed from dividing by zero.
    double hand = 60 / std::max(cpm, 1.0);
    double saving = hand - voice;
    // Where voice is slower than typing, the estimate is zero rather than negative; the negated
    // test also catches a value that is not a number. Without dictation the voice time is 0, so
    // the whole typing time counts as saved.
    if (characters >= 1 && !(saving >= 0)) {
        saving = 0;
    }
    double typed = static_cast<double>(record.netTypedCharacters());
    return saving * (share * typed / 100) / static_cast<double>(days(record)) * 30;
}

ui::View V4HelpCard::header(const InterfaceText& title, const InterfaceText& subtitle) const {
    return ui::VStack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
        {styled(title, {.size = 14.5, .weight = ui::FontWeight::bold, .lineHeight = 1.45}, p.ink())
             .padding({.bottom = 2, .trailing = 20}),
         styled(subtitle, {.size = 12, .lineHeight = 1.45}, p.sec())
             .fixedSize(false, true)
             .padding({.bottom = 10})});
}

ui::View V4HelpCard::row(const InterfaceText& label, const InterfaceText& detail, const InterfaceText& value,
                         bool total) const {
    // The total row differs from the others only in its accent colour and heavier type.
    ui::Color ink = total ? p.acc() : p.ink();
    std::vector<ui::View> left = {styled(
        label,
        {.size = 12.5, .weight = total ? ui::FontWeight::bold : ui::FontWeight::regular, .lineHeight = 1.45},
        ink)};
    // An empty detail adds no view, so the total row does not carry a blank second line.
    if (!detail.empty()) {
        left.push_back(styled(detail, {.size = 12, .lineHeight = 1.45}, p.ter()).fixedSize(false, true));
    }
    ui::View line =
        ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 10},
                   {ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(left))
                        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()}),
                    styled(value,
                           {.size = 12.5,
                            .weight = total ? ui::FontWeight::bold : ui::FontWeight::semibold,
                            .lineHeight = 1.45},
                           ink)
                        .fixedSize()});
    // The padding comes before the overlay, so the dividing line lies on the row's outer top edge,
    // above the padding.
    return line.padding({.top = 6, .bottom = 6})
        .overlay(ui::Shape::rectangle().fill(p.line()).frame(std::nullopt, 1), ui::Alignment::top());
}

ui::View V4HelpCard::panelTitle(const InterfaceText& lead, const InterfaceText& figure) const {
    return V4Font::styled(ui::Text(lead).color(p.sec()) +
                              ui::Text(figure).weight(ui::FontWeight::bold).color(p.ink()),
                          {.size = 12, .lineHeight = 1.45});
}

ui::View V4HelpCard::sliderPanel(ui::View title, ui::View slider, const InterfaceText& result,
                                 const InterfaceText& caption) const {
    // Both topics show their result through this panel, so the identifier "help-result" names the
    // speed factor on one card and the monthly saving on the other.
    ui::View figures = ui::HStack(
        {.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 8},
        {styled(result, {.size = 22, .weight = ui::FontWeight::bold, .lineHeight = 1.45, .tracking = -0.02},
                p.acc())
             .fixedSize()
             .accessibilityIdentifier("help-result"),
         styled(caption, {.size = 12, .lineHeight = 1.45}, p.sec()).fixedSize(false, true)});
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
                      {std::move(title), slider.padding({.top = 6, .bottom = 6}), figures})
        .padding({.top = 10, .leading = 12, .bottom = 10, .trailing = 12})
        .frame({.maxWidth = ui::infinity, .alignment = ui::Alignment::leading()})
        .background(ui::Shape::roundedRectangle(12, ui::CornerStyle::continuous).fill(p.fill()))
        .padding({.top = 10, .bottom = 10});
}

ui::View V4HelpCard::footnote(const InterfaceText& text) const {
    return styled(text, {.size = 12, .lineHeight = 1.45}, p.ter()).fixedSize(false, true).padding({.top = 8});
}

// Only the slider's title and the factor follow `cpm`. The rows and the total come from the
// month's record, so trying another speed does not change the time already counted.
ui::View V4HelpCard::howcount(double cpm, ui::State<double> speed) const {
    const MonthlyStatsMonth& record = model.record;
    V4HowWeCount saved(record);
    const V4Text total = V4Text("Total for %@").filled({StatsFormat::monthName(model.month)});
    // The slider's value is a double and the record takes a whole speed, hence the rounding. No
    // factor, or one that is not finite, is shown as a dash.
    std::optional<double> factor = record.voiceSpeedup(std::llround(cpm));
    const InterfaceText factorText = factor && std::isfinite(*factor)
                                         ? InterfaceText::written([speedup = *factor] {
                                               return V4StatsModel::decimalText(speedup, 1) + "×";
                                           })
                                         : InterfaceText::verbatim("—");
    // Texts written out as the card is drawn, each number in the interface language's way.
    auto written = [](std::function<std::string()> write) {
        return InterfaceText::written(std::move(write));
    };
    // This only writes the explanation, such as "40 × 3 s"; the durations beside it are taken from
    // `saved`.
    auto times = [] { return " × 3 " + V4Text::localized("s"); };
    return ui::VStack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
        {header(V4Text("How we count the time saved"),
                V4Text("Typing time minus speaking and processing time")),
         row(V4Text("By voice"), written([&] { return saved.voiceLine(); }),
             written([&] { return V4StatsModel::durationText(saved.voice); })),
         row(V4Text("Text edits"),
             written([&] { return V4StatsModel::numberText(record.correctionCount()) + times(); }),
             written([&] { return V4StatsModel::durationText(saved.edits); })),
         row(V4Text("Layout auto-fix"),
             written([&] { return V4StatsModel::numberText(record.layoutCorrections) + times(); }),
             written([&] { return V4StatsModel::durationText(saved.layout); })),
         row(total, InterfaceText(), written([&] { return V4StatsModel::durationText(saved.total); }), true),
         sliderPanel(panelTitle(V4Text("If you typed at "), written([cpm] {
                                    return plainNumber(cpm) + " " + V4Text::localized("characters/min");
                                })),
                     ui::Slider(speed.binding(), lowestSpeed(record), maxSpeed, speedStep, p.acc())
                         .accessibilityIdentifier("help-speed"),
                     factorText, V4Text("faster by voice than by hand")),
         footnote(
             V4Text("Marlet measures your typing speed on this Mac. A pause of 5\u00A0s or longer is left "
                    "out: in typing the count starts again after it; a dictation is counted from its "
                    "first word to its last, without silence of 5\u00A0s or longer. The Speed tab shows "
                    "pace without pauses over 1\u00A0s. Each dictation is counted at the pace measured by "
                    "that day; what is counted does not change later. Everything is computed locally."))});
}

// This topic has no control for the speed, so `cpm` is the value the state started from; its
// slider changes `share` alone.
ui::View V4HelpCard::potential(double cpm, double share, ui::State<double> shareState) const {
    const MonthlyStatsMonth& record = model.record;
    std::int64_t typed = record.netTypedCharacters();
    // The same day count that `potentialSeconds` divides by, so the period named in the row
    // matches the estimate.
    std::int64_t dayCount = days(record);
    // A wrapping caption moves the whole duration to its next line, never its "min" alone.
    const V4Text caption = V4Text("a month on top of your current %@")
                               .filled({unbrokenSpaces(V4StatsModel::durationText(model.savedSeconds()))});
    const V4Text over =
        V4Text("over %@ %@").filled({std::to_string(dayCount), V4Text::plural(dayCount, "day", "days")});
    const V4Text chars = V4Text("%@").filled({V4Text::plural(typed, "char", "chars")});
    // Texts written out as the card is drawn, each number in the interface language's way.
    auto written = [](std::function<std::string()> write) {
        return InterfaceText::written(std::move(write));
    };
    auto unit = [] { return " " + V4Text::localized("s"); };
    // The title shows the share rounded down to a whole percent, while the estimate uses it as it
    // is. The rows "By hand" and "By voice" show the two times per character whose difference is
    // the saving; at 268 characters a minute typing takes about 0.224 s. When voice is the slower
    // one, the rows still show both times although the estimate is zero.
    return ui::VStack(
        {.alignment = ui::HorizontalAlignment::leading, .spacing = 0},
        {header(V4Text("How much more you could save"), V4Text("If you dictated some of what you now type")),
         sliderPanel(
             panelTitle(V4Text("Dictate "),
                        written([share] { return V4StatsModel::percentText(std::floor(share) / 100); })),
             ui::Slider(shareState.binding(), 0, 100, shareStep, p.acc())
                 .accessibilityIdentifier("help-share"),
             written([&] { return "+" + V4StatsModel::durationText(potentialSeconds(record, cpm, share)); }),
             caption),
         row(V4Text("You type by hand"), over,
             written([&] { return V4StatsModel::numberText(typed) + " " + chars.resolved(); })),
         row(V4Text("By hand"), written([cpm] {
                 return V4Text::localized("1 char") + " · " + plainNumber(cpm) + " " +
                        V4Text::localized("characters/min");
             }),
             written([&] { return V4StatsModel::decimalText(60 / std::max(cpm, 1.0), 3) + unit(); })),
         row(V4Text("By voice"), V4Text("1 char incl. processing"),
             written([&] { return V4StatsModel::decimalText(voicePerCharacter(record), 3) + unit(); })),
         footnote(V4Text("Saving per char × chars moved to voice, scaled to 30 days."))});
}

ui::View V4HelpCard::frame(ui::View content) const {
    auto shape = [] { return ui::Shape::roundedRectangle(16, ui::CornerStyle::continuous); };
    // A copy, so the button's action does not depend on this card value staying alive.
    std::function<void()> dismiss = close;
    // The padding lies inside the fixed width: 380 less 18 on each side leaves 344 for the
    // content, and the outer width is the one `placement` reckons with.
    return content.padding({.top = 16, .leading = 18, .bottom = 14, .trailing = 18})
        .frame(width, std::nullopt, ui::Alignment::leading())
        .background(shape().fill(p.pop()).shadow(ui::Color::black().opacity(0.22), 22, 0, 18))
        .overlay(shape().strokeBorder(p.ctlLine(), {.lineWidth = 0.5}).allowsHitTesting(false))
        .overlay(ui::Button(MarletCloseIcon{16, p.ter()},
                            [dismiss] {
                                // Calling an empty `std::function` throws, so a card without
                                // `close` ignores the click.
                                if (dismiss) {
                                    dismiss();
                                }
                            })
                     .accessibilityLabel(V4Text::localized("Close"))
                     .accessibilityIdentifier("help-close")
                     .padding({.top = 10, .trailing = 12}),
                 ui::Alignment::topTrailing())
        .contentShape(shape())
        .onTap([] {}); // a tap on the card never reaches the closing layer behind it
}

ui::View V4HelpCard::body(ui::Context& context) const {
    // Zero until the background below reports the card's size. With a button from y 600 to 620 in
    // a 640 high window, a zero height still fits below, at 628; once a height of 300 is known,
    // the card is placed again at 292.
    ui::State<ui::Size> size = context.state(ui::Size{});
    ui::State<double> speed = context.state(startSpeed(model.record));
    ui::State<double> share = context.state(defaultShare);
    // Any kind other than `howcount` gets the estimate card.
    ui::View content =
        kind == V4Help::howcount ? howcount(speed.get(), speed) : potential(speed.get(), share.get(), share);
    ui::Point at = placement(anchor, window, size.get());
    return frame(std::move(content))
        .background(ui::Shape::rectangle()
                        .fill(ui::Color::clear())
                        .onGeometryChange(V4AnchoredButton::windowSpace,
                                          [size](const ui::Rect& r) {
                                              // Only a changed size is stored, so repeated reports
                                              // of the same size write no state. The position in
                                              // `r` is ignored: the offset moves the card without
                                              // resizing it, and so placement does not feed back
                                              // into itself.
                                              if (!(size.get() == r.size)) {
                                                  size.set(r.size);
                                              }
                                          }))
        .offset(at.x, at.y)
        .accessibilityIdentifier("help-card-" + std::string(rawValue(kind)));
}

} // namespace marlet
