/*
 * Lays out a meeting document from top to bottom: notes that can be folded away, the turns
 * gathered into speaker groups, and a closing tail of markdown. MeetingTranscript::groups decides
 * which turns belong together and which become chips on another line. The roster then names each
 * speaker, and the kind of that identity selects the colours of the header, the side bar and the
 * chips. Whether the notes are open is the only state kept here; everything else is rebuilt from
 * the fields on each pass.
 */
#include "meetings/views/MeetingRailView.hpp"

#include "design/F.hpp"
#include "meetings/views/MeetingChatterChip.hpp"
#include "meetings/views/MeetingMarkdown.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"

#include <limits>

namespace marlet {
namespace {

namespace ui = platform::ui;
using SpeakerKind = MeetingSpeakers::Kind;

constexpr double infinity = std::numeric_limits<double>::infinity();

// The padding comes before the overlay, so the bar occupies the space it opens. A caller adds the
// gap below afterwards, which keeps the bar as tall as the content.
ui::View quote(ui::View content, const Water& w) {
    return content.padding({0, 10, 0, 0})
        .overlay(ui::Shape::rectangle().fill(w.wash()).frame(2, std::nullopt), ui::Alignment::leading());
}

} // namespace

ui::View MeetingRailView::body(ui::Context& context) const {
    // Starts closed and is kept by the context, so a redraw does not fold the notes again.
    ui::State<bool> notesOpen = context.state(false);
    std::vector<ui::View> rows;
    if (!document.notes.empty()) {
        const bool open = notesOpen.get();
        // The spacer stretches the label over the row and the rectangular content shape makes the
        // empty part react to clicks too.
        std::vector<ui::View> notes{
            ui::Button(ui::HStack({.spacing = 6},
                                  {ui::Image::system("info.circle").font(F::system12()),
                                   ui::Text(notesTitle).font(F::system12()).lineLimit(1),
                                   ui::Image::system(open ? "chevron.down" : "chevron.forward").font(F::system11()),
                                   ui::Spacer(0)})
                           .foreground(w.ink3())
                           .contentShape(ui::Shape::rectangle()),
                       [notesOpen] { notesOpen.set(!notesOpen.get()); })
                .accessibilityIdentifier("meeting-rail-notes")
                .padding({0, 0, 8, 0})};
        if (open) {
            for (const auto& note : document.notes) {
                // Notes get inline styling only: a leading "- " or "#" is shown as typed, while
                // time marks take the accent colour.
                notes.push_back(quote(ui::Text::verbatim(MeetingMarkdown::inlineRuns(
                                                             note, F::system12(), w.ink3(), {}, w.accent()))
                                          .fixedSize(false, true)
                                          .textSelection(),
                                      w)
                                    .padding({0, 0, 8, 0}));
            }
        }
        rows.push_back(ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(notes)));
    }
    for (const auto& group : MeetingTranscript::groups(document.turns, foldShort)) {
        const auto identity = roster.identity(group.speaker);
        const auto colour = MeetingSpeakers::color(identity.kind, w);
        std::vector<ui::View> header;
        // This branch does not look at guessed, so the question mark appears only beside the other
        // kinds.
        if (identity.kind == SpeakerKind::unvoiced()) {
            header.push_back(ui::Text::verbatim(identity.name)
                                 .font(F::system12().weighted(ui::FontWeight::medium))
                                 .foreground(w.ink3()));
            // The resolved text is tested, not the entry, so a note that resolves to nothing adds
            // no empty view to the header.
            if (!unvoicedNote.resolved().empty()) {
                header.push_back(ui::Text(unvoicedNote).font(F::system11()).foreground(w.ink2()));
            }
        } else {
            header.push_back(ui::Text::verbatim(identity.name)
                                 .font(F::system12().weighted(ui::FontWeight::semibold))
                                 .foreground(colour));
            if (identity.guessed) {
                header.push_back(ui::Text::verbatim("?")
                                     .font(F::system12().weighted(ui::FontWeight::semibold))
                                     .foreground(w.warm()));
            }
        }
        std::vector<ui::View> lines;
        for (const auto& line : group.lines) {
            // Chips are appended to these runs after the inline pass, so they flow and wrap with
            // the sentence and no time mark is searched for in them.
            auto text = MeetingMarkdown::inlineRuns(line.turn.text, F::system13(), w.ink(), {}, w.accent());
            for (const auto& chip : line.chips) {
                const auto speaker = roster.identity(chip.speaker);
                // Two plain spaces set the chip off from what precedes it, be that the sentence or
                // another chip.
                text.push_back({"  "});
                // The chip takes its own speaker's colour, not the group's. Its words go in as
                // they are, without inline markdown.
                text.push_back(ui::TextRun::inlineImage(MeetingChatterChip::image(
                    MeetingChatterChip::shortName(speaker.name), chip.text, MeetingSpeakers::color(speaker.kind, w), w)));
            }
            // Equal minimum and maximum widths fix the stamp column, and the spacer fills the rest
            // of the gutter, so the text starts exactly at gutter, under the header, which is
            // padded by the same amount. This needs gutter to be no smaller than stampWidth.
            lines.push_back(
                ui::HStack({.alignment = ui::VerticalAlignment::firstTextBaseline, .spacing = 0},
                           {ui::Text::verbatim(line.turn.stamp)
                                .font(F::system11().withMonospacedDigits())
                                .foreground(w.ink2())
                                .frame({.minWidth = stampWidth,
                                        .maxWidth = stampWidth,
                                        .alignment = ui::Alignment::trailing()}),
                            ui::Spacer(0).frame(gutter - stampWidth, 1),
                            ui::Text::verbatim(std::move(text))
                                .fixedSize(false, true)
                                .textSelection()
                                .frame({.maxWidth = infinity, .alignment = ui::Alignment::leading()})}));
        }
        // Two points wide and shortened by two points at the top and bottom. The offset of 45 is
        // not derived from stampWidth or gutter, so changing either means checking that the bar
        // still falls between stamps and text.
        auto bar = ui::Shape::roundedRectangle(1, ui::CornerStyle::continuous)
                       .fill(identity.kind == SpeakerKind::unvoiced() ? w.wash() : colour)
                       .frame(2, std::nullopt)
                       .accessibilityIdentifier("meeting-rail-bar")
                       .padding({2, 0, 2, 0})
                       .offset(45, 0);
        // The bar is overlaid before the 12 points of bottom padding, so it ends with this group's
        // lines and does not run on towards the next group.
        rows.push_back(
            ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 2},
                       {ui::HStack({.spacing = 5}, std::move(header)).lineLimit(1).padding({0, gutter, 0, 0}),
                        ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 4}, std::move(lines))})
                .overlay(std::move(bar), ui::Alignment::leading())
                .padding({0, 0, 12, 0})
                .accessibilityIdentifier("meeting-rail-group"));
    }
    // Unlike turns and notes, the tail goes through the full block parser, so headings, bullets
    // and quotes in it get their own rows.
    if (!document.tail.empty()) {
        rows.push_back(ui::View(MeetingMarkdownView{document.tail, w, {}}));
    }
    return ui::VStack({.alignment = ui::HorizontalAlignment::leading, .spacing = 0}, std::move(rows))
        .frame({.maxWidth = infinity, .alignment = ui::Alignment::leading()})
        .accessibilityIdentifier("meeting-rail");
}

} // namespace marlet
