/*
 * Polls the focused text element for the caret's rectangle, off the main thread, and hands over
 * each result that differs from the last. begin sets up a Probe for the session and makes the
 * first call to locateCaret, which then schedules its own next run until the pace is off or the
 * session is no longer live. The route that worked last is tried first, and the others are
 * searched only when it fails. endProbe takes the Probe away and logs its summary. The Probe is
 * touched on the queue alone, so it has no lock; lastWrite_ is read under lock_.
 */
#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "accessibility/AXTypedRead.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "presence/CaretMark.hpp"

#include <algorithm>
#include <cassert>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace marlet {

using CaretMarkGeometry::Verdict;

// Letters for the log line. previous leaves the switch, so that the last return covers it and any
// value outside the enum.
std::string_view rawValue(CaretMarkRoute route) {
    switch (route) {
    case CaretMarkRoute::collapsed:
        return "A";
    case CaretMarkRoute::marker:
        return "D";
    case CaretMarkRoute::next:
        return "B";
    case CaretMarkRoute::previous:
        break;
    }
    return "C";
}

// The reading state of one session; lives on the queue.
class CaretMark::Probe {
public:
    explicit Probe(std::uint64_t session) : session(session) {}

    // caretX is one edge of rect, which edge depends on the route that read it.
    struct Line {
        platform::Rect rect;
        double caretX = 0;
    };
    struct Found {
        CaretMarkRoute route;
        Line line;
    };

    // The line rectangle and caret x a route answers; any error or wrong type gives nothing.
    static std::optional<Line> readLine(CaretMarkRoute route, const platform::AXElement& element,
                                        std::int64_t caret);
    // The route's reading when it judges ok against the field and the displays.
    static std::optional<Line> tryRoute(CaretMarkRoute route, const platform::AXElement& element,
                                        std::int64_t caret, const Probe& probe,
                                        const std::vector<platform::Rect>& displays);

    std::uint64_t session;
    // Stays empty when begin refuses, which makes locateCaret return at once.
    std::optional<platform::AXElement> element;
    std::int32_t pid = 0;
    std::string app = "?";
    std::optional<std::string> refusal;
    // The route that last found a line, tried first by the next poll. It is cleared when all
    // routes fail.
    std::optional<CaretMarkRoute> route;
    CaretMarkPolicy::Budget budget;
    std::optional<platform::Rect> field;
    bool focused = true;
    double lastSlowRead = 0;
    std::optional<platform::Point> lastCaret;
    // Zero means that no move has been seen yet.
    double lastMove = 0;
    // The outer optional tells whether anything was handed over yet, the inner one whether that
    // was a reading. A first empty result is therefore still handed over, and further empty ones
    // are not repeated.
    std::optional<std::optional<Reading>> posted;
    int polls = 0;
    int usable = 0;
    std::vector<double> times;
    std::map<CaretMarkRoute, int> routes;
    // Verdicts counted per route during searches; a remembered route tried on its own is not
    // counted here.
    std::map<CaretMarkRoute, std::map<Verdict, int>> discovery;
    std::map<std::string, int, std::less<>> quiet;
    // App and role, the key under which the oneLineUp answer outlives this probe in
    // collapsedOneLineUp_.
    std::string shiftKey;
    // Whether the zero-length rectangle sits one line above the caret's real line. Empty until a
    // neighbouring character has decided it.
    std::optional<bool> oneLineUp;
    int collapsedChecks = 0;
};

namespace {

double probeUptime() {
    return platform::Clock::active().uptime();
}

// The active displays' bounds in accessibility space (top-left origin of the primary display).
std::vector<platform::Rect> caretDisplayBounds() {
    const auto screens = platform::Desktop::current().screens().screens();
    std::vector<platform::Rect> bounds;
    if (screens.empty()) {
        return bounds;
    }
    // Screen frames have y growing upwards, so each is flipped against the top of the first
    // screen. With a top of 900, a screen whose maxY is 900 starts at 0 and one whose maxY is 1700
    // starts at -800.
    const double top = screens.front().frame.maxY();
    for (const auto& screen : screens) {
        bounds.push_back({{screen.frame.origin.x, top - screen.frame.maxY()}, screen.frame.size});
    }
    return bounds;
}

// Needs both attributes with the expected types. The negated comparisons also reject a NaN width
// or height.
std::optional<platform::Rect> caretElementFrame(const platform::AXElement& element) {
    auto position = AXText::copyAttribute(element, "AXPosition");
    auto size = AXText::copyAttribute(element, "AXSize");
    const auto* point = position ? position->get<platform::Point>() : nullptr;
    const auto* extent = size ? size->get<platform::Size>() : nullptr;
    if (!point || !extent || !(extent->width > 0) || !(extent->height > 0)) {
        return std::nullopt;
    }
    return platform::Rect{*point, *extent};
}

std::string caretPercentileText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

std::optional<CaretMark::Probe::Line>
CaretMark::Probe::readLine(CaretMarkRoute route, const platform::AXElement& element, std::int64_t caret) {
    std::optional<platform::Rect> rect;
    switch (route) {
    case CaretMarkRoute::collapsed:
        rect = AXText::boundsForRange(element, caret, 0);
        break;
    case CaretMarkRoute::marker:
        // This route does not use the caret index: it asks the element for its own selected marker
        // range, then for the bounds of that range.
        if (auto range =
                AXTypedRead::attribute<platform::AXTextMarkerRange>(element, "AXSelectedTextMarkerRange")) {
            rect = AXTypedRead::parameterized<platform::Rect>(element, "AXBoundsForTextMarkerRange",
                                                              platform::AXValue(*range));
        }
        break;
    case CaretMarkRoute::next:
        rect = AXText::boundsForRange(element, caret, 1);
        break;
    case CaretMarkRoute::previous:
        // At index 0 there is no character before the caret, so this route has no answer.
        // Otherwise the caret stands at the right edge of that character.
        if (caret > 0) {
            rect = AXText::boundsForRange(element, caret - 1, 1);
        }
        if (rect) {
            return Line{*rect, rect->maxX()};
        }
        return std::nullopt;
    }
    if (!rect) {
        return std::nullopt;
    }
    // For the other three routes the caret stands at the left edge of the rectangle.
    return Line{*rect, rect->minX()};
}

std::optional<CaretMark::Probe::Line>
CaretMark::Probe::tryRoute(CaretMarkRoute route, const platform::AXElement& element, std::int64_t caret,
                           const Probe& probe, const std::vector<platform::Rect>& displays) {
    auto line = readLine(route, element, caret);
    if (!line || CaretMarkGeometry::judge(line->rect, line->caretX, probe.field, displays) != Verdict::ok) {
        return std::nullopt;
    }
    return line;
}

// Here, where the probe is a complete type.
CaretMark::CaretMark()
    : queue_(std::make_unique<platform::DispatchQueue>(std::string(queueLabel),
                                                       platform::QualityOfService::userInitiated)) {}

CaretMark::~CaretMark() {
    queue_.reset();
    if (animation_) {
        animation_->invalidate();
    }
}

// Replaces the previous probe. A refusal keeps the new probe with its reason, so that endProbe can
// still log why nothing was read, and no poll is scheduled.
void CaretMark::begin(std::uint64_t session) {
    assert(!platform::DispatchQueue::main().isCurrent());
    if (liveSession() != session) {
        return;
    }
    probe_ = std::make_unique<Probe>(session);
    Probe& probe = *probe_;
    auto element = AXText::systemWideFocusedElement(AXCallSite{"Marlet/CaretMark", "begin(_:)", __LINE__});
    if (!element) {
        probe.refusal = "no focused element";
        return;
    }
    auto& desktop = platform::Desktop::current();
    const auto pid = AXText::pid(*element);
    // A pid that cannot be read takes the same refusal as Marlet's own.
    if (!pid || *pid == desktop.workspace().currentApplication().pid) {
        probe.refusal = "the focus is in Marlet itself";
        return;
    }
    probe.pid = *pid;
    const auto running = desktop.workspace().runningApplication(*pid);
    probe.app =
        running && running->bundleIdentifier ? *running->bundleIdentifier : "pid." + std::to_string(*pid);
    (void)desktop.accessibility().setMessagingTimeout(*element, elementTimeout);
    // This check comes before probe.element is set, so an element found to be secure is not
    // polled.
    if (AXText::isSecureField(*element)) {
        probe.refusal = "secure field";
        return;
    }
    probe.element = element;
    probe.shiftKey = probe.app + "|" + AXText::role(*element);
    // With an answer remembered from an earlier probe, a poll can place the line even when its own
    // neighbour check decides nothing.
    if (auto known = collapsedOneLineUp_.find(probe.shiftKey); known != collapsedOneLineUp_.end()) {
        probe.oneLineUp = known->second;
    }
    locateCaret(session);
}

// One poll: it refreshes the slow attributes when due, reads the selection, finds a line, updates
// the budget, hands over a changed result and schedules the next poll. A poll that finds its
// session over or its probe gone returns without scheduling, which ends the chain.
void CaretMark::locateCaret(std::uint64_t session) {
    assert(!platform::DispatchQueue::main().isCurrent());
    if (liveSession() != session || !probe_ || probe_->session != session || !probe_->element) {
        return;
    }
    Probe& probe = *probe_;
    const platform::AXElement element = *probe.element;
    // t0 to t2 spans the whole poll, while t1 to t2 leaves out the frame and focus reads, so that
    // they do not count as a slow caret read. Without those reads t1 stays equal to t0.
    const double t0 = probeUptime();
    bool steady = false;
    double t1 = t0;
    // Frame and focus are read again only after slowReadSpacing; the polls in between use the
    // stored values.
    const bool slowRead = t0 - probe.lastSlowRead >= slowReadSpacing;
    if (slowRead) {
        probe.lastSlowRead = t0;
        probe.field = caretElementFrame(element);
        auto focused = AXText::copyAttribute(element, "AXFocused");
        const bool* flag = focused ? focused->get<bool>() : nullptr;
        // An element that gives no bool here counts as focused, so the poll goes on to its
        // selection.
        probe.focused = flag ? *flag : true;
        t1 = probeUptime();
    }
    const auto displays = caretDisplayBounds();

    std::optional<Probe::Found> found;
    bool lost = false;
    bool usableLine = false;
    // These three quiet cases leave found empty and lost false. The poll has no reading, keeps the
    // remembered route and, unless the pace is off, waits the ordinary interval.
    if (!probe.focused) {
        ++probe.quiet["out of focus"];
    } else if (auto selection = AXText::selectedRange(element); !selection) {
        ++probe.quiet["no selection range"];
    } else if (selection->length >= 1) {
        ++probe.quiet["selection, not a caret"];
    } else {
        const std::int64_t caret = selection->location;
        if (probe.route) {
            // Only this path makes a poll steady. If the remembered route fails, the search below
            // runs, and its longer read time is not held against the application as a slow read.
            if (auto line = Probe::tryRoute(*probe.route, element, caret, probe, displays)) {
                found = Probe::Found{*probe.route, *line};
                steady = true;
            }
        }
        if (!found) {
            for (CaretMarkRoute route : caretMarkRoutes) {
                // This route has already failed in this poll, so it is not asked twice.
                if (probe.route && route == *probe.route) {
                    continue;
                }
                auto line = Probe::readLine(route, element, caret);
                const Verdict verdict =
                    line ? CaretMarkGeometry::judge(line->rect, line->caretX, probe.field, displays)
                         : Verdict::none;
                ++probe.discovery[route][verdict];
                if (verdict == Verdict::ok) {
                    found = Probe::Found{route, *line};
                    break;
                }
            }
            if (!found) {
                // Dropping the route makes the next search cover all of them, and lost stretches
                // the wait to one second while the pace is not off.
                lost = true;
                probe.route.reset();
            }
        }
        usableLine = found.has_value();
        if (found && found->route == CaretMarkRoute::collapsed) {
            // The zero-length rectangle may lie one line too high, so it is compared with a
            // neighbouring character at every slow read, or at once if there is no answer yet. The
            // additional reads make the poll unsteady, which keeps them out of the slow-read
            // count.
            if (slowRead || !probe.oneLineUp) {
                steady = false;
                // Compares the collapsed rectangle with a neighbouring character's, passing the
                // edge at which the caret should stand: left for the next character, right for the
                // previous one. A missing line and an undecided comparison both give none.
                auto decide = [&](CaretMarkRoute route) -> std::optional<bool> {
                    auto probeLine = Probe::readLine(route, element, caret);
                    if (!probeLine) {
                        return std::nullopt;
                    }
                    const double probeX =
                        route == CaretMarkRoute::next ? probeLine->rect.minX() : probeLine->rect.maxX();
                    switch (CaretMarkGeometry::collapsedShift(found->line.rect, probeLine->rect, probeX)) {
                    case CaretMarkGeometry::Shift::inPlace:
                        return false;
                    case CaretMarkGeometry::Shift::oneLineUp:
                        return true;
                    case CaretMarkGeometry::Shift::undecided:
                        break;
                    }
                    return std::nullopt;
                };
                auto decision = decide(CaretMarkRoute::next);
                // The next character may be missing, as at the end of the text, so the previous
                // one gets a turn.
                if (!decision) {
                    decision = decide(CaretMarkRoute::previous);
                }
                // An undecided check keeps the earlier answer instead of clearing it.
                if (decision) {
                    probe.oneLineUp = *decision;
                    ++probe.collapsedChecks;
                    collapsedOneLineUp_[probe.shiftKey] = *decision;
                }
            }
            // Without an answer the rectangle could be a line off, so the poll keeps the route but
            // gives no reading.
            if (!probe.oneLineUp) {
                ++probe.quiet["caret rectangle not checked yet"];
                usableLine = false;
            } else {
                if (*probe.oneLineUp) {
                    // y grows downwards here: a rectangle at y 100 with height 20 moves to y 120.
                    found->line.rect.origin.y += found->line.rect.size.height;
                }
                // The final rectangle, moved or not, is judged once more, this time against the
                // displays without the field.
                usableLine = CaretMarkGeometry::judge(found->line.rect, found->line.caretX, std::nullopt,
                                                      displays) == Verdict::ok;
            }
        }
    }

    const double t2 = probeUptime();
    ++probe.polls;
    const double pollMs = (t2 - t0) * 1000;
    // The percentiles cover the first keptPollTimes polls, while polls goes on counting.
    if (probe.times.size() < keptPollTimes) {
        probe.times.push_back(pollMs);
    }
    // Recorded before the result is built: a poll that turns the pace off already gives no
    // reading, so a mark still shown is withdrawn before polling stops.
    probe.budget.record(steady, (t2 - t1) * 1000, pollMs);

    std::optional<Reading> result;
    if (found) {
        // Remembered even when the line is not usable, so that an unchecked collapsed rectangle
        // does not start a new search every time.
        probe.route = found->route;
    }
    if (found && usableLine && probe.budget.pace != CaretMarkPolicy::Pace::off) {
        ++probe.usable;
        ++probe.routes[found->route];
        const double top = found->line.rect.minY();
        // Half a point of tolerance keeps small jitter from counting as a move: from x 100, a
        // reading at 100.4 is no move and one at 100.6 is. The first reading only sets lastCaret.
        if (probe.lastCaret && (std::abs(probe.lastCaret->x - found->line.caretX) > 0.5 ||
                                std::abs(probe.lastCaret->y - top) > 0.5)) {
            probe.lastMove = t2;
        }
        probe.lastCaret = platform::Point{found->line.caretX, top};
        result = Reading{probe.pid, found->line.caretX, found->line.rect};
    }
    if (!probe.posted || *probe.posted != result) {
        probe.posted = result;
        handOver(session, result);
    }

    double lastWrite = 0;
    {
        // The time is copied so that the lock is not held while the next poll is worked out and
        // queued.
        std::lock_guard guard(lock_);
        lastWrite = lastWrite_;
    }
    const double activity = std::max(lastWrite, probe.lastMove);
    const bool noActivity = activity == 0;
    // With a usable reading and full pace, a write 0.2 s ago gives the fast interval of 0.033 s.
    // If the poll took 20 ms, pollDelay raises the wait to 0.08 s.
    auto next = CaretMarkPolicy::interval(probe.budget.pace, result.has_value(), lost,
                                          noActivity ? 0 : t2 - activity, noActivity);
    if (!next) {
        // No further poll is queued, but the probe stays so that endProbe can still write its
        // summary.
        return;
    }
    // The session travels with the block, so a poll left over from an old session is turned away
    // by the checks at the top.
    queue_->asyncAfter(CaretMarkPolicy::pollDelay(*next, pollMs), [this, session] { locateCaret(session); });
}

// A probe of another session is left alone. Moving the probe out leaves probe_ null, so a poll
// that is still queued returns early.
void CaretMark::endProbe(std::uint64_t session) {
    assert(!platform::DispatchQueue::main().isCurrent());
    if (!probe_ || probe_->session != session) {
        return;
    }
    const std::unique_ptr<Probe> probe = std::move(probe_);
    (void)Log::write(summary(*probe));
}

std::string CaretMark::percentile(std::vector<double> times, double q) {
    // Without this, size() - 1 below would wrap round for an empty list.
    if (times.empty()) {
        return "-";
    }
    std::ranges::sort(times);
    // With four times, q 0.5 picks index 2, while q 1 gives 4, which is past the end and is capped
    // to 3.
    const auto index =
        std::min(times.size() - 1, static_cast<std::size_t>(static_cast<double>(times.size()) * q));
    return caretPercentileText(times[index]);
}

// Builds the one log line of a session. After a refusal it holds just the app and the reason,
// since no poll ran.
std::string CaretMark::summary(const Probe& probe) {
    std::string line = "caret-mark: app=" + probe.app;
    if (probe.refusal) {
        return line + " nothing read: " + *probe.refusal;
    }
    auto joined = [](const std::vector<std::string>& parts, std::string_view separator) {
        std::string out;
        for (const auto& part : parts) {
            out += (out.empty() ? "" : std::string(separator)) + part;
        }
        return out;
    };
    std::vector<std::string> routeCounts;
    std::vector<std::string> discoveries;
    for (CaretMarkRoute route : caretMarkRoutes) {
        if (auto count = probe.routes.find(route); count != probe.routes.end()) {
            routeCounts.push_back(std::string(rawValue(route)) + " " + std::to_string(count->second));
        }
        auto verdicts = probe.discovery.find(route);
        if (verdicts == probe.discovery.end() || verdicts->second.empty()) {
            continue;
        }
        std::vector<std::string> pairs;
        // Walks the verdicts in their fixed order and prints those that occurred.
        for (Verdict verdict : CaretMarkGeometry::verdicts) {
            if (auto count = verdicts->second.find(verdict); count != verdicts->second.end()) {
                pairs.push_back(std::string(CaretMarkGeometry::rawValue(verdict)) + " " +
                                std::to_string(count->second));
            }
        }
        discoveries.push_back(std::string(rawValue(route)) + ":" + joined(pairs, "/"));
    }
    line += " polls=" + std::to_string(probe.polls) + " usable=" + std::to_string(probe.usable) + " ";
    line += "route=[" + (routeCounts.empty() ? std::string("none") : joined(routeCounts, ", ")) + "] ";
    line += "discovery=[" + joined(discoveries, "; ") + "] ";
    line += "poll ms p50=" + percentile(probe.times, 0.5) + " p90=" + percentile(probe.times, 0.9) +
            " max=" + percentile(probe.times, 1) +
            " pace=" + std::string(CaretMarkPolicy::rawValue(probe.budget.pace));
    // The collapsed state is printed only if that route gave a usable reading, was checked, or was
    // held back for want of a check.
    if (probe.routes.contains(CaretMarkRoute::collapsed) || probe.collapsedChecks > 0 ||
        probe.quiet.contains("caret rectangle not checked yet")) {
        const char* state = !probe.oneLineUp   ? "unchecked"
                            : *probe.oneLineUp ? "one line up, lowered"
                                               : "in place";
        line += std::string(" collapsed=") + state + " checks=" + std::to_string(probe.collapsedChecks);
    }
    if (!probe.quiet.empty()) {
        std::vector<std::string> reasons;
        for (const auto& [reason, count] : probe.quiet) {
            reasons.push_back(reason + " " + std::to_string(count));
        }
        line += " quiet=[" + joined(reasons, ", ") + "]";
    }
    return line;
}

} // namespace marlet
