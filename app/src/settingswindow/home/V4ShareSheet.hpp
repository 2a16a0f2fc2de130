#pragma once

#include "common/InterfaceText.hpp"
#include "design/V4Palette.hpp"
#include "platform/ui/Bitmap.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"
#include "settings/home/V4ShareImage.hpp"
#include "settingswindow/PrefsState.hpp"
#include "stats/V4StatsModel.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace marlet {

// The share-your-results sheet over the settings window: the person picks the card's format,
// background and facts, sees it previewed, and copies it to the pasteboard or saves it as a PNG. The
// picture is made here from the statistics store; nothing is sent anywhere.
struct V4ShareSheet {
    // What the person chose; it starts afresh each time the sheet opens.
    struct Choices {
        V4ShareFormat format = V4ShareFormat::post;
        std::optional<bool> night; // none follows the palette
        std::set<std::string> show{"words", "pace", "meet"};
        InterfaceText done; // the status line under the buttons
    };
    struct Effects {
        // Draws the card into its bitmap; none when no image comes out.
        std::function<std::optional<ui::Bitmap>(const V4ShareImage&)> render = renderCard;
    };

    PrefsState* st = nullptr;
    V4State* v4 = nullptr;
    V4Palette p;
    Effects effects{};

    static constexpr const char* factKeys[] = {"words", "pace", "meet", "layout"};

    V4StatsModel statsModel() const;
    // The card's (value, label) pairs for the chosen keys, in the card's order.
    std::vector<std::pair<std::string, std::string>> imageFacts(const std::set<std::string>& show) const;
    V4ShareImage shareImage(const Choices& choices) const;
    std::optional<std::string> pngData(const Choices& choices) const;
    // "marlet-2026-03.png" for March 2026, the month shown.
    static std::string suggestedName(platform::Date month);
    static std::optional<ui::Bitmap> renderCard(const V4ShareImage& image);

    // The export actions; each reports the status line it leaves through `done`.
    void copyImage(const Choices& choices, std::function<void(InterfaceText)> done) const;
    void saveImage(const Choices& choices, std::function<void(InterfaceText)> done) const;
    static void finishSave(const std::string& bytes, std::optional<std::filesystem::path> file,
                           const std::function<void(InterfaceText)>& done);

    ui::View body(ui::Context& context) const;

private:
    bool offersPace(const V4StatsModel& model) const;
    V4Text toggleText(const std::string& key, const V4StatsModel& model) const;
    ui::View preview(const Choices& choices) const;
    ui::View controls(const Choices& choices, ui::State<Choices> state) const;
    ui::View sectionTitle(const V4Text& title) const;
    ui::View factToggle(const std::string& key, const InterfaceText& text, bool on,
                        ui::State<Choices> state) const;
    ui::View factToggleRow(const InterfaceText& text, bool on) const;
    ui::View checkBox(bool on) const;
    ui::View actionButtons(const Choices& choices, ui::State<Choices> state) const;
    ui::View closeButton() const;
};

} // namespace marlet
