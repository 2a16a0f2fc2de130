#pragma once

#include "common/InterfaceText.hpp"
#include "platform/ui/Published.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The one corner plate: it offers the untyped rest of a dictation whose field the person came back
// to late, for 15 s, and shows 2 s notices. An offer and a notice never stand together. Main thread.
class ReturnOfferPlate {
public:
    // Why an offer ended.
    enum class Close {
        cross,
        escape,
        timeout,
        inserted,
        insertedFromMenu,
        deliveredElsewhere,
        gone,
        newDictation,
        replaced,
        leftTheField,
        noScreen,
    };
    static std::string_view rawValue(Close reason);
    static std::optional<Close> closeFrom(std::string_view rawValue);

    struct Offer {
        std::string transcript;
        std::int64_t characters = 0;
        double shownAt = 0;
        // The focus is still in the dictation's field.
        std::function<bool()> focused;
        // The field is still focused and as live typing left it, so a paste continues the dictation.
        std::function<bool()> owned;
    };

    // What the view shows.
    struct State {
        std::int64_t characters = 0;
        double remaining = 1.0; // of the 15 s, drives the countdown ring
        std::optional<InterfaceText> notice;

        bool operator==(const State&) const = default;
    };

    using Clock = std::function<double()>;
    using Presenter = std::function<bool(ReturnOfferPlate&)>;
    using Dismisser = std::function<void()>;
    using Inserter = std::function<void(const std::string& transcript)>;

    static constexpr double offerSeconds = 15;
    static constexpr double noticeSeconds = 2;
    static constexpr double tickSeconds = 0.25;

    ReturnOfferPlate(Clock clock, Presenter presenter, Dismisser dismisser, Inserter inserter);
    static ReturnOfferPlate& shared();

    void show(const std::string& transcript, std::function<bool()> focused, std::function<bool()> owned);
    // With a transcript, only an offer of that dictation closes.
    void closeOffer(Close reason, const std::optional<std::string>& transcript = std::nullopt);
    // False while an offer is shown or when the plate cannot be put on screen.
    bool showNotice(const InterfaceText& text);
    void insert();
    void close(Close reason);
    void tick();

    const std::optional<Offer>& offer() const { return offer_; }
    // Read by the view, which is rebuilt when it changes.
    const State& state() const { return state_.get(); }

    // The default inserter: the menu's path, then the paste once the focus settled.
    static void deliver(const std::string& transcript);
    static void pasteRest(const std::string& transcript);

private:
    void clearNotice();
    bool showRefusalNotice();

    std::optional<Offer> offer_;
    platform::ui::Published<State> state_;
    Clock clock_;
    Presenter presenter_;
    Dismisser dismisser_;
    Inserter inserter_;
    std::optional<double> noticeUntil_;
};

} // namespace marlet
