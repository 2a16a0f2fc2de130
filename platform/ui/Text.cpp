/*
 * Shows styled runs of text as a view: a Text keeps a list of runs, and its blueprint turns them
 * into a TextLayout that measures, draws and hit-tests them. These paths share one helper, which
 * resolves the runs against the node's environment and caches the result in the node for each
 * proposal. Drawing and hit testing both use the node's current proposal, so a click is judged
 * against the layout that is drawn. Offsets are bytes into the runs' joined text, which ties links
 * and selection to the order of the runs.
 */
#include "platform/ui/Text.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/FontMetrics.hpp"
#include "platform/ui/Format.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/TextSelection.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <algorithm>
#include <memory>

namespace marlet::platform::ui {
namespace {

// Layouts made for the proposals the text was offered, dropped when its content or style changes.
class TextData final : public NodeData {
public:
    // Cached layouts have resolved colours and fonts baked in, so one kept past a change would
    // show the old styling.
    void contentChanged() override { layouts.clear(); }
    std::vector<std::pair<ProposedSize, std::shared_ptr<const TextLayout>>> layouts;
};

class TextBlueprint final : public BlueprintOf<TextBlueprint> {
public:
    explicit TextBlueprint(std::vector<TextRun> runs) : runs_(std::move(runs)) {}

    std::string_view kind() const override { return "text"; }
    // The cast is unchecked: previous must already be known to be a TextBlueprint.
    bool sameContent(const ViewBlueprint& previous) const override {
        return runs_ == static_cast<const TextBlueprint&>(previous).runs_;
    }
    std::unique_ptr<NodeData> makeData() const override { return std::make_unique<TextData>(); }
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        return layout(node, proposal).size();
    }
    std::optional<double> baseline(Node& node, ProposedSize proposal, bool last) const override {
        const TextLayout& l = layout(node, proposal);
        return last ? l.lastBaseline() : l.firstBaseline();
    }
    void draw(Node& node, Canvas& canvas) const override {
        const TextLayout& shown = layout(node, node.proposal());
        const Point origin = node.frame().origin;
        // Selection marks are filled before the text is drawn, so the translucent accent lies
        // behind the glyphs. The layout's rectangles are relative to its own origin and are
        // shifted by the frame's.
        if (node.textSelection && !node.textSelection->empty()) {
            for (const Rect& r : shown.selectionRects(node.textSelection->from(), node.textSelection->to())) {
                Path mark;
                mark.addRect({{r.origin.x + origin.x, r.origin.y + origin.y}, r.size});
                canvas.fill(mark, Color::accent().opacity(0.3), node.frame());
            }
        }
        canvas.drawText(shown, origin, node.environment().foreground, node.frame());
    }
    std::optional<std::size_t> selectableOffsetAt(const Node& node, Point point) const override {
        if (!node.environment().value<TextSelectableKey>()) {
            return std::nullopt;
        }
        // The cast is needed because layout() may add to the node's cache.
        const TextLayout& shown = layout(const_cast<Node&>(node), node.proposal());
        const Point origin = node.frame().origin;
        // Capped at the content's length in bytes: for "hello" the result is at most 5.
        return std::min(shown.offsetAt({point.x - origin.x, point.y - origin.y}), textContent(node).size());
    }
    bool isHittable(const Node&) const override { return true; }
    // A text with links acts: a click on a link opens it, a click elsewhere does nothing.
    std::function<void()> action(const Node&) const override {
        const bool linked =
            std::ranges::any_of(runs_, [](const TextRun& run) { return run.link.has_value(); });
        // The empty function only marks the text as clickable; actionAt() picks the link from the
        // point.
        return linked ? std::function<void()>([] {}) : nullptr;
    }
    std::function<void()> actionAt(const Node& node, Point point) const override {
        if (!action(node)) {
            return nullptr;
        }
        const TextLayout& shown = layout(const_cast<Node&>(node), node.proposal());
        const Point origin = node.frame().origin;
        const std::size_t offset = shown.offsetAt({point.x - origin.x, point.y - origin.y});
        // Byte offset at which the current run starts. With runs "See " and "docs", offset 5 is
        // not below 4, so at becomes 4; 5 then lies in 4 to 8 and the second run's link is taken.
        // An empty run never matches.
        std::size_t at = 0;
        for (const auto& run : runs_) {
            if (offset >= at && offset < at + run.text.size()) {
                if (!run.link) {
                    return [] {};
                }
                // The link is copied into the closure, so the action does not need this blueprint
                // to be alive when it runs.
                return [link = *run.link] { (void)Desktop::current().workspace().openURL(link); };
            }
            at += run.text.size();
        }
        return [] {};
    }
    std::string textContent(const Node&) const override {
        std::string all;
        for (const auto& run : runs_) {
            all += run.text;
        }
        return all;
    }
    void describe(const Node& node, DumpLine& line) const override {
        line.text(textContent(node));
        line.add("font", node.environment().font.describe());
        line.paint("fg", node.environment().foreground, node);
        const TextLayout& shown = layout(const_cast<Node&>(node), node.proposal());
        if (shown.lineCount() > 1) {
            line.add("lines", shown.lineCount());
        }
        if (std::ranges::any_of(runs_, &TextRun::strikethrough)) {
            line.flag("struck");
        }
        if (std::ranges::any_of(runs_, &styledOnItsOwn)) {
            line.add("runs", describeRuns(node.environment()));
        }
        if (shown.isTruncated()) {
            line.add("shown", "\"" + shown.visibleText() + "\"");
        }
        if (node.environment().value<TextSelectableKey>()) {
            line.flag("selectable");
        }
        if (node.textSelection && !node.textSelection->empty()) {
            line.add("selected", "\"" + node.textSelection->of(textContent(node)) + "\"");
        }
    }

private:
    // Font, weight, strikethrough and image are not counted, so runs that differ only in those add
    // no run list to the dump.
    static bool styledOnItsOwn(const TextRun& run) {
        return run.color || run.background || run.underline || run.link || run.kerning;
    }
    // Each run with what it sets itself: "text" fg=#… bg=#… underline=dotted#…, in order.
    std::string describeRuns(const Environment& environment) const {
        std::string all = "[";
        for (const auto& run : runs_) {
            // The opening bracket is already one character, so a greater size means a run has been
            // written.
            if (all.size() > 1) {
                all += ", ";
            }
            all += dumpQuoted(run.text);
            if (run.color) {
                all += " fg=" + environment.resolve(*run.color).hex();
            }
            if (run.background) {
                all += " bg=" + environment.resolve(*run.background).hex();
            }
            if (run.kerning) {
                all += " kern=" + formatNumber(*run.kerning);
            }
            // Follows layout(): a link without an underline of its own counts as single, and a
            // style set on the run wins.
            if (run.underline || run.link) {
                const bool dotted = run.underline && run.underline->style == UnderlineStyle::dotted;
                all += dotted ? " underline=dotted" : " underline=single";
                if (run.underline && run.underline->color) {
                    all += environment.resolve(*run.underline->color).hex();
                }
            }
        }
        return all + "]";
    }
    // Returns the cached layout for this proposal or makes one. The reference lasts only as long
    // as its cache entry, so use it before asking for further proposals or changing the content.
    const TextLayout& layout(Node& node, ProposedSize proposal) const {
        auto& data = node.data<TextData>();
        for (const auto& [asked, made] : data.layouts) {
            if (asked == proposal) {
                return *made;
            }
        }
        const Environment& environment = node.environment();
        std::vector<StyledRun> styled;
        for (const auto& run : runs_) {
            StyledRun s{run.text};
            if (run.font || run.weight) {
                // A run that sets only a weight starts from the environment's font, keeping its
                // other properties. A run that sets neither leaves s.font unset.
                Font font = run.font.value_or(environment.font);
                if (run.weight) {
                    font.weight = run.weight;
                }
                s.font = font;
            }
            if (run.color) {
                s.color = environment.resolve(*run.color);
            }
            if (run.background) {
                s.background = environment.resolve(*run.background);
            }
            if (run.underline) {
                s.underline = run.underline->style;
                if (run.underline->color) {
                    s.underlineColor = environment.resolve(*run.underline->color);
                }
            } else if (run.link) {
                s.underline = UnderlineStyle::single;
            }
            s.strikethrough = run.strikethrough;
            s.image = run.image;
            s.kerning = run.kerning;
            styled.push_back(std::move(s));
        }
        auto made = TextLayout::shared(styled, environment.textStyle(), proposal.width, proposal.height);
        // Keeps at most eight layouts, dropping the one made first; a hit does not move an entry
        // back. A ninth distinct proposal therefore evicts the first.
        if (data.layouts.size() >= 8) {
            data.layouts.erase(data.layouts.begin());
        }
        data.layouts.emplace_back(proposal, made);
        return *made;
    }

    std::vector<TextRun> runs_;
};

} // namespace

TextRun TextRun::inlineImage(std::shared_ptr<const InlineImage> image) {
    // The placeholder character gives the image a place in the joined text, so offsets of later
    // runs count its bytes.
    TextRun run{std::string(objectReplacement)};
    run.image = std::move(image);
    return run;
}

Text Text::verbatim(std::string text) {
    return verbatim(std::vector<TextRun>{TextRun{std::move(text)}});
}

Text Text::verbatim(std::vector<TextRun> runs) {
    return Text(std::move(runs));
}

// The base is initialised before the member, so the blueprint copies the runs before they are
// moved into runs_.
Text::Text(std::vector<TextRun> runs) : View(std::make_shared<TextBlueprint>(runs)), runs_(std::move(runs)) {}

// Runs are appended without merging, so each keeps its own styling.
Text Text::operator+(const Text& other) const {
    std::vector<TextRun> all = runs_;
    all.insert(all.end(), other.runs_.begin(), other.runs_.end());
    return Text(std::move(all));
}

// Changes a copy and builds a new Text with its own blueprint. It overwrites weights set on single
// runs, so the last call wins.
Text Text::weight(FontWeight weight) const {
    std::vector<TextRun> all = runs_;
    for (auto& run : all) {
        run.weight = weight;
    }
    return Text(std::move(all));
}

Text Text::color(Color color) const {
    std::vector<TextRun> all = runs_;
    for (auto& run : all) {
        run.color = color;
    }
    return Text(std::move(all));
}

Text Text::strikethrough() const {
    std::vector<TextRun> all = runs_;
    for (auto& run : all) {
        run.strikethrough = true;
    }
    return Text(std::move(all));
}

// Leaves run.weight alone, and layout() applies that weight over the run's font, so weight() and
// withFont() combine in either order.
Text Text::withFont(Font font) const {
    std::vector<TextRun> all = runs_;
    for (auto& run : all) {
        run.font = font;
    }
    return Text(std::move(all));
}

} // namespace marlet::platform::ui
