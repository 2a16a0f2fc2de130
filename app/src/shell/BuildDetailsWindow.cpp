#include "shell/BuildDetailsRows.hpp"

#include "platform/ui/Hosted.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "platform/ui/ViewGraph.hpp"

namespace marlet::BuildDetailsWindow {
namespace {

struct Label {
    std::string text;
    ui::Font font = ui::Font::system(11.5);
    ui::Color color = ui::Color::label();
    bool selectable = true;
    ui::TruncationMode truncation = ui::TruncationMode::tail;
};

ui::View label(Label l, double labelWidth) {
    return ui::Hosted<ui::TextFieldControl>([l] {
               auto field = std::make_unique<ui::TextFieldControl>(
                   ui::TextFieldControl::Options{.editable = false, .selectable = l.selectable}, l.text);
               field->font = l.font;
               field->textColor = l.color;
               field->maximumLines = 1;
               field->truncation = l.truncation;
               return field;
           })
        .frame(labelWidth, rowHeight);
}

} // namespace

std::vector<ui::View> makeDetailRows(const std::vector<DetailPair>& pairs, double width) {
    std::vector<ui::View> rows;
    for (const DetailPair& pair : pairs) {
        rows.push_back(
            ui::HStack({.alignment = ui::VerticalAlignment::top, .spacing = 0},
                       {label({.text = pair.label, .color = ui::Color::secondaryLabel(), .selectable = false},
                              labelWidth),
                        label({.text = pair.value,
                               .font = ui::Font::system(11.5).withMonospacedDigits(),
                               .truncation = ui::TruncationMode::middle},
                              width - labelWidth)})
                .frame(width, rowHeight, ui::Alignment::topLeading()));
    }
    return rows;
}

std::vector<ui::View> makeChangeRows(const std::vector<std::string>& lines, double width) {
    std::vector<ui::View> rows;
    for (const std::string& line : lines) {
        rows.push_back(label({.text = "· " + line}, width));
    }
    return rows;
}

double stackHeight(const std::vector<ui::View>& views, double start) {
    double height = start;
    for (const ui::View& view : views) {
        height += ui::ViewGraph(view).layout({std::nullopt, std::nullopt}).height + rowGap;
    }
    return height;
}

} // namespace marlet::BuildDetailsWindow
