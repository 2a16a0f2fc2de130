/*
 * Checks how path data and small SVG fragments become ui::Path geometry, and how a named icon
 * reaches that geometry. Most path results are compared as strings: data() runs one d value
 * through V4SVG::addPathData and outline() prints the elements that come out. Where such a string
 * would hide a difference, the tests look at the elements themselves or compare whole paths.
 * Malformed input is expected to give a shorter or empty path, or a zero, instead of an error.
 */
#include "settings/kit/V4SVG.hpp"

#include "platform/ui/Format.hpp"
#include "settings/kit/V4Icon.hpp"

#include <gtest/gtest.h>
#include <thread>

using namespace marlet;

namespace {

// A path as "M1,2 L3,4 C... Q... Z", numbers to three places.
std::string outline(const ui::Path& path) {
    std::string out;
    auto point = [](ui::Point p) {
        // Rounding to thousandths keeps floating-point noise out of the expected strings. It also
        // shapes them: 0.0015 scales to 1.5, rounds to 2 and prints as 0.002.
        return ui::formatNumber(std::round(p.x * 1000) / 1000) + "," +
               ui::formatNumber(std::round(p.y * 1000) / 1000);
    };
    for (const ui::Path::Element& e : path.elements()) {
        out += out.empty() ? "" : " ";
        switch (e.verb) {
        case ui::Path::Verb::move:
            out += "M" + point(e.points[0]);
            break;
        case ui::Path::Verb::line:
            out += "L" + point(e.points[0]);
            break;
        case ui::Path::Verb::quad:
            out += "Q" + point(e.points[0]) + " " + point(e.points[1]);
            break;
        case ui::Path::Verb::cubic:
            // A cubic prints its end point alone, so two curves with different control points can
            // share an outline. Tests about control points read points[0] from the elements
            // instead.
            out += "C" + point(e.points[2]);
            break;
        case ui::Path::Verb::close:
            out += "Z";
            break;
        }
    }
    return out;
}

std::string data(std::string_view d) {
    ui::Path path;
    V4SVG::addPathData(d, path);
    return outline(path);
}

ui::Path ellipse(ui::Rect rect) {
    ui::Path path;
    path.addEllipse(rect);
    return path;
}

} // namespace

TEST(V4SVGTest, PathDataReadsAsTheReaderTokenizesIt) {
    struct Case {
        std::string_view data;
        std::string_view outline;
    };
    // Further pairs after a move become lines, relative ones after m: "m1 2 3 4" ends at 1+3, 2+4.
    // In "L1e+3 5 6" the plus starts a new number and the leftover "1e" counts as 0, hence L0,3
    // and then L5,6, while 1.5e-3 stays one number. After z the current point is back at the start
    // of the subpath, so m1 1 from 1,1 moves to 2,2. T, numbers after Z and incomplete pairs add
    // nothing.
    const Case cases[] = {
        {"M1 2 3 4", "M1,2 L3,4"},
        {"m1 2 3 4", "M1,2 L4,6"},
        {"10 10 20 20", "M10,10 L20,20"},
        {"M2 3h4", "M2,3 L6,3"},
        {"M2 3H4", "M2,3 L4,3"},
        {"M2 3v1", "M2,3 L2,4"},
        {"M2 3V1", "M2,3 L2,1"},
        {"M1E5 2", "M1,0 L5,2"},
        {"M0 0L1e+3 5 6", "M0,0 L0,3 L5,6"},
        {"M0 0l1.2-1.2", "M0,0 L1.2,-1.2"},
        {"M0 0L.5.5", "M0,0 L0.5,0.5"},
        {"M0 0L4.3.3", "M0,0 L4.3,0.3"},
        {"M0 0L1.5e-3 1", "M0,0 L0.002,1"},
        {"M1 1l2 0zm1 1l1 0", "M1,1 L3,1 Z M2,2 L3,2"},
        {"M0 0T5 L1 1", "M0,0 L1,1"},
        {"M0 0t1 2 3L4 4", "M0,0 L4,4"},
        {"M0 0Z 5 5 L1 1", "M0,0 Z L1,1"},
        {"M1", ""},
        {"M0 0L1", "M0,0"},
        {"M0 0Q1 2 3 4", "M0,0 Q1,2 3,4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(data(c.data), c.outline) << c.data;
    }
}

TEST(V4SVGTest, SReflectsOnlyADirectlyPrecedingCurve) {
    ui::Path afterCurve;
    V4SVG::addPathData("M0 0C1 1 2 2 3 3S5 5 6 6", afterCurve);
    // Element 0 is the move and element 1 the C curve, so element 2 is the curve made by S, and
    // points[0] is its first control point.
    EXPECT_EQ(afterCurve.elements()[2].points[0], (ui::Point{4, 4})) << "2 × (3,3) − (2,2)";
    ui::Path afterLine;
    V4SVG::addPathData("M0 0L3 3S5 5 6 6", afterLine);
    // With a line before it there is no control point to mirror, so the current point 3,3 stands
    // in.
    EXPECT_EQ(afterLine.elements()[2].points[0], (ui::Point{3, 3}));
    ui::Path atStart;
    V4SVG::addPathData("S5 5 6 6", atStart);
    // Without a leading move the curve itself is element 0, and its first control point is the
    // origin.
    EXPECT_EQ(atStart.elements()[0].points[0], (ui::Point{0, 0}));
}

TEST(V4SVGTest, ArcsBecomeQuarterCurvesScaledUpWhenTooSmall) {
    // The ends lie 10 apart, so a radius of 1 cannot span them and grows to 5. The half ellipse is
    // then two quarter curves meeting at 5,-5.
    EXPECT_EQ(data("M0 0A1 1 0 0 1 10 0"), "M0,0 C5,-5 C10,0") << "radii scaled up to 5: a half ellipse";
    EXPECT_EQ(data("M0 0A5 5 0 0 1 10 0"), data("M0 0A1 1 0 0 1 10 0"));
    ui::Path big;
    V4SVG::addPathData("M0 0A5 5 0 1 1 1 0", big);
    // A chord of 1 on radius 5 spans about 11.5 degrees, which leaves 348.5 for the large arc. At
    // up to 90 degrees a curve that takes four, and the move makes five elements.
    EXPECT_EQ(big.elements().size(), 5u) << "about 348.5 degrees: four curves";
    EXPECT_NEAR(big.elements().back().points[2].x, 1, 1e-9);
    EXPECT_NEAR(big.elements().back().points[2].y, 0, 1e-9);
    EXPECT_EQ(data("M3 3A2 2 0 0 1 3 3"), "M3,3") << "ends equal: nothing";
    EXPECT_EQ(data("M0 0A0 2 0 0 1 4 0"), "M0,0 L4,0") << "a zero radius: a line";
    EXPECT_EQ(data("M0 0A5 5 0 2 1 1 0"), data("M0 0A5 5 0 1 1 1 0")) << "a flag of 2 is set";
    EXPECT_EQ(data("M0 0A1e999 5 0 0 1 4 0 L9 9"), "M0,0 L9,9")
        << "an infinite radius adds nothing, reading goes on";
}

TEST(V4SVGTest, ElementsAreReadLeniently) {
    EXPECT_TRUE(V4SVG::path("").isEmpty());
    EXPECT_TRUE(V4SVG::path("no elements here").isEmpty());
    // The unclosed path disappears and the circle before it stays: centre 8,8 and radius 2 give a
    // box from 6,6 with sides of 4.
    EXPECT_EQ(V4SVG::path(R"(<circle cx="8" cy="8" r="2"/><path d="M0 0L1 1")"), ellipse({{6, 6}, {4, 4}}))
        << "an element without its closing > is dropped";
    EXPECT_EQ(outline(V4SVG::path(R"(<svg><!-- mark --><path d="M1 1L2 2"></path></svg>)")), "M1,1 L2,2");
    EXPECT_EQ(outline(V4SVG::path(R"(<path d = "M1 1L2 2"/>)")), "M1,1 L2,2") << "spaces around =";
    EXPECT_EQ(outline(V4SVG::path("<path d\u00A0\u2009=\"M1 1L2 2\"/>")), "M1,1 L2,2")
        << "and Unicode spaces";
    EXPECT_TRUE(V4SVG::path("<path\td=\"M1 1L2 2\"/>").isEmpty()) << "a tab is part of the name";
    EXPECT_EQ(outline(V4SVG::path(R"(<path d="M1 1" d="M3 3L4 4"/>)")), "M3,3 L4,4") << "the later value";

    std::vector<V4SVG::Element> quoted = V4SVG::parse(R"(<rect x='1' y="2"/>)");
    ASSERT_EQ(quoted.size(), 1u);
    // The name x takes the next double-quoted value, which is the 2 written for y, and so y never
    // becomes an attribute of its own.
    EXPECT_EQ(quoted[0].attrs.at("x"), "2") << "single quotes are not quotes";
    EXPECT_EQ(quoted[0].attrs.count("y"), 0u);

    ui::Path square;
    square.addRoundedRect({{1, 2}, {3, 4}}, 0);
    EXPECT_EQ(V4SVG::path(R"(<rect x="1" y="2" width="3" height="4"/>)"), square);
    ui::Path rounded;
    // The corner style is part of the expectation: rx gives circular corners.
    rounded.addRoundedRect({{1, 2}, {3, 4}}, 1.6, ui::CornerStyle::circular);
    EXPECT_EQ(V4SVG::path(R"(<rect x="1" y="2" width="3" height="4" rx="1.6"/>)"), rounded);
    // A missing r counts as 0 and still leaves an ellipse of no size at the centre, not an empty
    // path.
    EXPECT_EQ(V4SVG::path(R"(<circle cx="3" cy="4"/>)"), ellipse({{3, 4}, {0, 0}}));
}

TEST(V4SVGTest, NumbersAreWholeCLiteralsOrZero) {
    // The whole text has to be a number. strtod alone would skip the space in " 1" and stop after
    // the 3 in "3px"; here both give 0, so a caller can't tell bad text from a real zero.
    const std::pair<std::string_view, double> cases[] = {
        {"1.5", 1.5}, {"-2", -2}, {"1e3", 1000}, {"+4", 4}, {"", 0},    {" 1", 0},
        {"3px", 0},   {"1e", 0},  {"-", 0},      {".", 0},  {"1,5", 0},
    };
    for (auto [text, value] : cases) {
        EXPECT_EQ(V4SVG::number(text), value) << text;
    }
}

TEST(V4SVGTest, IconsAreNamedExactlyAndReadOncePerProcess) {
    EXPECT_EQ(V4Icons::fromRawValue("gear"), V4Icon::gear);
    EXPECT_EQ(V4Icons::fromRawValue("Gear"), std::nullopt);
    EXPECT_EQ(V4Icons::fromRawValue(""), std::nullopt);
    EXPECT_EQ(V4Icons::rawValue(V4Icon::user), "user");
    EXPECT_EQ(V4Icons::svg(V4Icon::user),
              R"(<circle cx="8" cy="5" r="2.3"/><path d="M3.2 13v-1.2a4.8 4.8 0 0 1 9.6 0V13"/>)");
    EXPECT_EQ(outline(V4Icons::cachedPath(V4Icon::chev)), "M6,3.5 L10.5,8 L6,12.5");
    ui::Path first;
    ui::Path second;
    // Both threads ask for the same icon at once, each writing to its own variable. The joins come
    // before the comparison, so the test itself shares no unsynchronized data.
    std::thread a([&] { first = V4Icons::cachedPath(V4Icon::paint); });
    std::thread b([&] { second = V4Icons::cachedPath(V4Icon::paint); });
    a.join();
    b.join();
    EXPECT_EQ(first, second);
    // The cached path must equal one parsed afresh from the icon's own markup.
    EXPECT_EQ(first, V4SVG::path(V4Icons::svg(V4Icon::paint)));
}
