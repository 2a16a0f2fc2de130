/*
 * Lays out children in a row, in a column or on top of each other, and provides the spacer that
 * fills what a row or column leaves. A stack's layout is worked out afresh from a proposal each
 * time, by the same code for measuring, placing and finding the baseline, so these agree as long
 * as the proposal is the same. Rows and columns share one blueprint, written in terms of lengths
 * along and across its axis. Spacers are treated apart there and read the axis from their parent.
 */
#include "platform/ui/Stack.hpp"

#include "platform/ui/Dump.hpp"
#include "platform/ui/Node.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace marlet::platform::ui {
namespace {

// Turns lengths along and across the stack back into a width and a height; an empty one stays
// unspecified.
ProposedSize proposalFor(Axis axis, std::optional<double> alongValue, std::optional<double> acrossValue) {
    return axis == Axis::horizontal ? ProposedSize{alongValue, acrossValue}
                                    : ProposedSize{acrossValue, alongValue};
}

// Where a child's alignment guide lies inside it, across the stack.
double guide(Node& child, Axis axis, Size size, ProposedSize proposal, HorizontalAlignment h,
             VerticalAlignment v) {
    // A column is aligned by `h` alone and a row by `v` alone, so the other argument has no
    // effect.
    if (axis == Axis::vertical) {
        return h == HorizontalAlignment::leading  ? 0
               : h == HorizontalAlignment::center ? size.width / 2
                                                  : size.width;
    }
    switch (v) {
    case VerticalAlignment::top:
        return 0;
    case VerticalAlignment::center:
        return size.height / 2;
    case VerticalAlignment::bottom:
        return size.height;
    case VerticalAlignment::firstTextBaseline:
        // A child without a baseline stands with its bottom edge on the line.
        return child.baseline(proposal, false).value_or(size.height);
    case VerticalAlignment::lastTextBaseline:
        return child.baseline(proposal, true).value_or(size.height);
    }
    return 0;
}

// The result of one layout pass. The vectors run parallel to the node's children, and the offsets
// are relative to the stack's own corner, before any mirroring for right-to-left.
struct Arrangement {
    std::vector<ProposedSize> proposals;
    std::vector<Size> sizes;
    std::vector<double> along;  // from the leading edge
    std::vector<double> across; // from the top (or the leading edge of a vertical stack)
    Size size;
};

class StackBlueprint final : public BlueprintOf<StackBlueprint> {
public:
    StackBlueprint(Axis axis, std::optional<double> spacing, HorizontalAlignment h, VerticalAlignment v,
                   std::vector<View> items)
        : axis_(axis), spacing_(spacing), h_(h), v_(v), items_(std::move(items)) {}

    std::string_view kind() const override { return axis_ == Axis::horizontal ? "hstack" : "vstack"; }
    std::optional<Axis> stackAxis() const override { return axis_; }
    // Compares only the stack's own settings. The items are not looked at here; they are handed
    // out through children().
    bool sameContent(const ViewBlueprint& previous) const override {
        const auto& p = static_cast<const StackBlueprint&>(previous);
        return axis_ == p.axis_ && spacing_ == p.spacing_ && h_ == p.h_ && v_ == p.v_;
    }
    BlueprintList children(Node&, const Transaction&) const override { return blueprintsOf(items_); }
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        return arrange(node, proposal).size;
    }
    void placeChildren(Node& node) const override {
        // The arrangement is worked out again from the node's proposal rather than kept from
        // measuring, so the blueprint holds no layout state.
        Arrangement a = arrange(node, node.proposal());
        Rect frame = node.frame();
        bool rtl = node.environment().layoutDirection == LayoutDirection::rightToLeft;
        for (std::size_t i = 0; i < node.children().size(); ++i) {
            Size s = a.sizes[i];
            double x = axis_ == Axis::horizontal ? a.along[i] : a.across[i];
            double y = axis_ == Axis::horizontal ? a.across[i] : a.along[i];
            // Right-to-left mirrors x within the frame for rows and columns alike: in a frame 100
            // wide, a child 30 wide at 10 moves to 100 - 10 - 30 = 60.
            if (rtl) {
                x = frame.size.width - x - s.width;
            }
            node.child(i).place({{frame.minX() + x, frame.minY() + y}, s}, a.proposals[i]);
        }
    }
    std::optional<double> baseline(Node& node, ProposedSize proposal, bool last) const override {
        if (node.children().empty()) {
            return std::nullopt;
        }
        Arrangement a = arrange(node, proposal);
        // A row takes its baseline from its first child, for the first and the last line alike;
        // only a column asked for its last baseline goes to its last child.
        std::size_t i = last && axis_ == Axis::vertical ? node.children().size() - 1 : 0;
        auto inner = node.child(i).baseline(a.proposals[i], last);
        double top = axis_ == Axis::vertical ? a.along[i] : a.across[i];
        // The child's baseline is measured from its own top, so its offset in the stack is added.
        // If that child has none, the stack has none, and the other children are not tried.
        return inner ? std::optional(top + *inner) : std::nullopt;
    }
    void describe(const Node&, DumpLine& line) const override {
        if (spacing_) {
            line.add("spacing", *spacing_);
        }
    }

private:
    Arrangement arrange(Node& node, ProposedSize proposal) const {
        const auto& children = node.children();
        std::size_t n = children.size();
        Arrangement a{std::vector<ProposedSize>(n),
                      std::vector<Size>(n),
                      std::vector<double>(n),
                      std::vector<double>(n),
                      {}};
        double gap = spacing_.value_or(defaultSpacing);
        // The gaps come off the space before it is shared out: three children spaced by 8 leave 16
        // less for them.
        double gaps = n > 1 ? gap * static_cast<double>(n - 1) : 0;
        std::optional<double> acrossProposal = proposal.across(axis_);
        std::optional<double> available = proposal.along(axis_);
        // With no length to share, each child is asked for the size it takes unprompted, and
        // priorities play no part.
        if (!available) {
            for (std::size_t i = 0; i < n; ++i) {
                a.proposals[i] = proposalFor(axis_, std::nullopt, acrossProposal);
                a.sizes[i] = children[i]->sizeThatFits(a.proposals[i]);
            }
        } else {
            distribute(node, *available - gaps, acrossProposal, a);
        }
        // Children are lined up by their guides. With guides at 12 in a child 16 high and at 20 in
        // one 24 high, `before` is 20 and `after` is 4, so the first child is moved down by 8, the
        // second by 0, and the stack is 24 thick.
        double cursor = 0;
        double before = 0; // the largest distance from a child's top (leading) edge to its guide
        double after = 0;
        std::vector<double> guides(n);
        for (std::size_t i = 0; i < n; ++i) {
            a.along[i] = cursor;
            cursor += along(a.sizes[i], axis_) + gap;
            guides[i] = guide(*children[i], axis_, a.sizes[i], a.proposals[i], h_, v_);
            before = std::max(before, guides[i]);
            after = std::max(after, across(a.sizes[i], axis_) - guides[i]);
        }
        // A second pass is needed because `before` is final only when all the guides are known.
        for (std::size_t i = 0; i < n; ++i) {
            a.across[i] = before - guides[i];
        }
        // The loop adds a gap after the last child too, which is taken off here; an empty stack
        // has no length at all.
        double length = n ? cursor - gap : 0;
        double thickness = n ? before + after : 0;
        a.size = axis_ == Axis::horizontal ? Size{length, thickness} : Size{thickness, length};
        return a;
    }

    // Offers the space to the least flexible children first, higher priorities before lower ones; the
    // lower priorities keep at least their smallest sizes. Spacers come after every other child,
    // whatever its priority: they keep their least length and take what the others leave.
    void distribute(Node& node, double space, std::optional<double> acrossProposal, Arrangement& a) const {
        const auto& children = node.children();
        std::size_t n = children.size();
        // Minus infinity puts spacers behind the other children's priorities without a case of
        // their own in the sorting and sharing below.
        auto priority = [&](std::size_t i) {
            return children[i]->blueprint().isSpacer() ? -infinity : children[i]->attributes().layoutPriority;
        };
        double highest = -infinity;
        for (std::size_t i = 0; i < n; ++i) {
            highest = std::max(highest, priority(i));
        }
        // A child's smallest size is asked for only where it tells: a child that grows without end is
        // the most flexible whatever its least, and only a lower priority than the highest keeps its
        // least. Measured at no length, a text breaks at every character, the dearest of its layouts.
        std::vector<double> smallest(n), flexibility(n);
        // What is skipped here stays 0 and is not read later: an endless child's flexibility does
        // not use it, and space is reserved only for priorities below the group being served,
        // which are below the highest as well.
        for (std::size_t i = 0; i < n; ++i) {
            double largest =
                along(children[i]->sizeThatFits(proposalFor(axis_, infinity, acrossProposal)), axis_);
            bool endless = std::isinf(largest);
            if (!endless || priority(i) < highest) {
                smallest[i] =
                    along(children[i]->sizeThatFits(proposalFor(axis_, 0.0, acrossProposal)), axis_);
            }
            // The range between a child's least and greatest length. A child of fixed size has 0
            // and is served first within its priority.
            flexibility[i] = endless ? infinity : largest - smallest[i];
        }
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), 0);
        // The sort works on indices, so the results still land in child order, and being stable it
        // serves equally flexible children in the order they were given.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            return priority(x) != priority(y) ? priority(x) > priority(y) : flexibility[x] < flexibility[y];
        });
        double remaining = std::max(space, 0.0);
        // Each turn serves one group of equal priority, from `start` up to `end` in the sorted
        // order.
        for (std::size_t start = 0; start < n;) {
            std::size_t end = start;
            while (end < n && priority(order[end]) == priority(order[start])) {
                ++end;
            }
            // The least lengths of all later groups are held back: with 100 left and a lower
            // priority that needs at least 10, this group shares 90.
            double reserved = 0;
            for (std::size_t k = end; k < n; ++k) {
                reserved += smallest[order[k]];
            }
            double group = std::max(remaining - reserved, 0.0);
            for (std::size_t k = start; k < end; ++k) {
                std::size_t i = order[k];
                // The share is worked out again for each child, so what one leaves goes to those
                // after it. Of 90 for three children the first is offered 30; if it takes 10, the
                // other two are offered 40 each. This is why the least flexible go first: they
                // leave space while there are still others to use it.
                double share = group / static_cast<double>(end - k);
                a.proposals[i] = proposalFor(axis_, share, acrossProposal);
                a.sizes[i] = children[i]->sizeThatFits(a.proposals[i]);
                // A child may take more than its share; the rest of the group then gets less, down
                // to nothing.
                group = std::max(group - along(a.sizes[i], axis_), 0.0);
                remaining -= along(a.sizes[i], axis_);
            }
            // If the group took more than there was, the later groups start from zero and not from
            // a negative length.
            remaining = std::max(remaining, 0.0);
            start = end;
        }
    }

    Axis axis_;
    std::optional<double> spacing_;
    HorizontalAlignment h_;
    VerticalAlignment v_;
    std::vector<View> items_;
};

// Where the alignment point lies within a child of this size, measured from its left or its top
// edge.
double guideIn(Alignment alignment, Size size, bool horizontal) {
    if (horizontal) {
        return alignment.horizontal == HorizontalAlignment::leading  ? 0
               : alignment.horizontal == HorizontalAlignment::center ? size.width / 2
                                                                     : size.width;
    }
    // Anything but top and bottom is centred, the text baselines included.
    return alignment.vertical == VerticalAlignment::top      ? 0
           : alignment.vertical == VerticalAlignment::bottom ? size.height
                                                             : size.height / 2;
}

// Offers the full proposal to every child and lines the children up on one common point. Measuring
// and placing run the same layout, and only placing passes a node to place in.
class ZStackBlueprint final : public BlueprintOf<ZStackBlueprint> {
public:
    ZStackBlueprint(Alignment alignment, std::vector<View> items)
        : alignment_(alignment), items_(std::move(items)) {}

    std::string_view kind() const override { return "zstack"; }
    bool sameContent(const ViewBlueprint& previous) const override {
        return alignment_ == static_cast<const ZStackBlueprint&>(previous).alignment_;
    }
    BlueprintList children(Node&, const Transaction&) const override { return blueprintsOf(items_); }
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        return layout(node, proposal, nullptr);
    }
    void placeChildren(Node& node) const override { layout(node, node.proposal(), &node); }

private:
    // The union of the aligned children; places them when `placing` is given.
    Size layout(Node& node, ProposedSize proposal, Node* placing) const {
        // The farthest reach from the common point in each direction. Centred children of 100 by
        // 40 and 60 by 80 reach 50 to each side and 40 up and down, so the stack is 100 by 80 and
        // the second child is placed 20 in from the left.
        double left = 0, right = 0, up = 0, down = 0;
        std::vector<Size> sizes;
        for (const auto& child : node.children()) {
            Size s = child->sizeThatFits(proposal);
            sizes.push_back(s);
            double gx = guideIn(alignment_, s, true);
            double gy = guideIn(alignment_, s, false);
            left = std::max(left, gx);
            right = std::max(right, s.width - gx);
            up = std::max(up, gy);
            down = std::max(down, s.height - gy);
        }
        if (placing) {
            Rect frame = placing->frame();
            bool rtl = placing->environment().layoutDirection == LayoutDirection::rightToLeft;
            for (std::size_t i = 0; i < sizes.size(); ++i) {
                double x = left - guideIn(alignment_, sizes[i], true);
                if (rtl) {
                    x = frame.size.width - x - sizes[i].width;
                }
                double y = up - guideIn(alignment_, sizes[i], false);
                // Children get the same proposal they were measured with, and keep their own size,
                // not the stack's.
                placing->child(i).place({{frame.minX() + x, frame.minY() + y}, sizes[i]}, proposal);
            }
        }
        return sizes.empty() ? Size{} : Size{left + right, up + down};
    }

    Alignment alignment_;
    std::vector<View> items_;
};

// Empty space that grows to what it is offered, but not below its least length, `minLength_` or
// else the default spacing.
class SpacerBlueprint final : public BlueprintOf<SpacerBlueprint> {
public:
    explicit SpacerBlueprint(std::optional<double> minLength) : minLength_(minLength) {}

    std::string_view kind() const override { return "spacer"; }
    bool isSpacer() const override { return true; }
    bool sameContent(const ViewBlueprint& previous) const override {
        return minLength_ == static_cast<const SpacerBlueprint&>(previous).minLength_;
    }
    Size sizeThatFits(Node& node, ProposedSize proposal) const override {
        double least = minLength_.value_or(defaultSpacing);
        // With a least length of 20, an offer of 50 gives 50, an offer of 5 gives 20, and no offer
        // gives 20. An endless offer gives an endless length, which marks the spacer as fully
        // flexible when a stack measures it.
        auto stretch = [least](std::optional<double> offered) {
            return std::max(least, offered.value_or(least));
        };
        // Only the direct parent is asked, so a spacer wrapped in another view no longer knows the
        // stack's axis.
        std::optional<Axis> axis = node.parent() ? node.parent()->blueprint().stackAxis() : std::nullopt;
        if (axis == Axis::horizontal) {
            // No thickness across the stack, so a spacer does not make a row taller or a column
            // wider.
            return {stretch(proposal.width), 0};
        }
        if (axis == Axis::vertical) {
            return {0, stretch(proposal.height)};
        }
        // Outside a row or column it stretches both ways.
        return {stretch(proposal.width), stretch(proposal.height)};
    }

private:
    std::optional<double> minLength_;
};

} // namespace

View HStack(std::vector<View> children) {
    return HStack(HStackOptions{}, std::move(children));
}

View HStack(HStackOptions options, std::vector<View> children) {
    // The horizontal alignment only fills the parameter; a row does not use it.
    return View(std::make_shared<StackBlueprint>(Axis::horizontal, options.spacing,
                                                 HorizontalAlignment::center, options.alignment,
                                                 std::move(children)));
}

View VStack(std::vector<View> children) {
    return VStack(VStackOptions{}, std::move(children));
}

View VStack(VStackOptions options, std::vector<View> children) {
    // Here the vertical alignment is the one without effect, as a column aligns its children
    // sideways only.
    return View(std::make_shared<StackBlueprint>(Axis::vertical, options.spacing, options.alignment,
                                                 VerticalAlignment::center, std::move(children)));
}

View ZStack(std::vector<View> children) {
    return ZStack(Alignment::center(), std::move(children));
}

View ZStack(Alignment alignment, std::vector<View> children) {
    return View(std::make_shared<ZStackBlueprint>(alignment, std::move(children)));
}

View Spacer(std::optional<double> minLength) {
    return View(std::make_shared<SpacerBlueprint>(minLength));
}

} // namespace marlet::platform::ui
