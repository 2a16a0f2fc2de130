#pragma once

#include "platform/ui/Dump.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/ViewBlueprint.hpp"
#include "platform/ui/ViewGraph.hpp"

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace marlet::testing {

namespace ui = platform::ui;

// A drawn scene piece laid out at a width, read through its tree dump: the texts with their runs'
// colours, the attributes of a node, and the shape of the tree without what may animate.
class SceneDump {
public:
    explicit SceneDump(ui::View view, double width = 396)
        : graph_(std::make_unique<ui::ViewGraph>(std::move(view))) {
        graph_->layout({width, 600.0});
    }

    std::string dump() const { return ui::dumpTree(*graph_->root()); }
    ui::Node& root() const { return *graph_->root(); }

    // The first text node whose text starts with `start`.
    ui::Node* text(std::string_view start) const {
        const auto found = ui::findAll(*graph_->root(), [start](const ui::Node& n) {
            return n.blueprint().kind() == "text" && n.blueprint().textContent(n).starts_with(start);
        });
        return found.empty() ? nullptr : found.front();
    }
    std::string line(std::string_view start) const {
        const ui::Node* node = text(start);
        return node ? ui::dumpLine(*node) : "(no text " + std::string(start) + ")";
    }

    // One run of a text as the dump gives it.
    struct Run {
        std::string text;
        double alpha = 1;                 // of its foreground
        std::optional<double> background; // alpha of its background
        std::string underline;            // "", "single" or "dotted"
    };
    // The runs of the first text starting with `start` (empty when it sets no run's colour itself).
    std::vector<Run> runs(std::string_view start) const {
        const std::string whole = line(start);
        const std::size_t begin = whole.find("runs=[");
        std::vector<Run> out;
        if (begin == std::string::npos) {
            return out;
        }
        std::size_t at = begin + 6;
        while (at < whole.size() && whole[at] == '"') {
            Run run;
            ++at;
            while (at < whole.size() && whole[at] != '"') {
                if (whole[at] == '\\') {
                    ++at;
                }
                run.text += whole[at++];
            }
            ++at;
            std::size_t end = at;
            while (end < whole.size() && whole.compare(end, 3, ", \"") != 0 && whole[end] != ']') {
                ++end;
            }
            std::istringstream attributes(whole.substr(at, end - at));
            for (std::string word; attributes >> word;) {
                if (word.starts_with("fg=")) {
                    run.alpha = alphaOf(word.substr(3));
                } else if (word.starts_with("bg=")) {
                    run.background = alphaOf(word.substr(3));
                } else if (word.starts_with("underline=")) {
                    run.underline = word.substr(10).starts_with("dotted") ? "dotted" : "single";
                }
            }
            out.push_back(std::move(run));
            at = end + (whole.compare(end, 3, ", \"") == 0 ? 2 : 1);
        }
        return out;
    }

    // The alpha of "#RRGGBB" or "#RRGGBBAA".
    static double alphaOf(const std::string& hex) {
        return hex.size() >= 9 ? std::strtol(hex.substr(7, 2).c_str(), nullptr, 16) / 255.0 : 1.0;
    }
    // A number the dump gives a node after `key=`, e.g. its opacity; `otherwise` without one.
    static double number(const std::string& line, std::string_view key, double otherwise) {
        const std::size_t at = line.find(" " + std::string(key) + "=");
        return at == std::string::npos ? otherwise : std::strtod(line.c_str() + at + key.size() + 2, nullptr);
    }

    // Each node's kind, text and size in drawing order, without origins, colours and effects: what
    // must stay put while a scene animates. What is hidden from accessibility (the waveform's
    // breathing bars, the typing dots) moves inside its own fixed frame, which is kept.
    std::string skeleton() const {
        std::string out;
        walk(*graph_->root(), 0, out);
        return out;
    }

private:
    static void walk(const ui::Node& node, int depth, std::string& out) {
        const ui::Rect f = node.frame();
        std::ostringstream line;
        line << std::string(depth * 2, ' ') << node.blueprint().kindOf(node) << " "
             << node.blueprint().textContent(node) << " " << f.size.width << "x" << f.size.height << "\n";
        out += line.str();
        if (ui::dumpLine(node).find(" ax-hidden") != std::string::npos) {
            return;
        }
        for (const auto& child : node.children()) {
            walk(*child, depth + 1, out);
        }
    }

    std::unique_ptr<ui::ViewGraph> graph_;
};

} // namespace marlet::testing
