#pragma once

#include "platform/desktop/StandInApp.hpp"
#include "platform/desktop/TextField.hpp"

#include <memory>
#include <string>

namespace marlet::platform {

// A web page in a stand-in application's window, as a browser exposes it: an "AXWebArea" with links,
// buttons, inputs, nested web areas and plain content. Every change runs under the model lock.
class StandInWebPage {
public:
    // A page in the application's first window, or under `parent` when one is given.
    StandInWebPage(std::shared_ptr<StandInApp> app, std::shared_ptr<AXNode> parent = nullptr);

    const std::shared_ptr<AXNode>& root() const { return root_; }

    // Each goes under `parent`, the page itself when none is given.
    std::shared_ptr<AXNode> addLink(std::string title, std::shared_ptr<AXNode> parent = nullptr);
    std::shared_ptr<AXNode> addButton(std::string title, std::shared_ptr<AXNode> parent = nullptr);
    std::shared_ptr<TextField> addInput(std::shared_ptr<AXNode> parent = nullptr);
    // A web area inside the page, as a frame is.
    std::shared_ptr<AXNode> addWebArea(std::shared_ptr<AXNode> parent = nullptr);
    // `depth` groups, each inside the one before; answers the innermost.
    std::shared_ptr<AXNode> addGroupChain(int depth, std::shared_ptr<AXNode> parent = nullptr);
    // `count` leaves of plain text.
    void addText(int count, std::shared_ptr<AXNode> parent = nullptr);
    // A leaf of text showing `value`.
    std::shared_ptr<AXNode> addStaticText(std::string value, std::shared_ptr<AXNode> parent = nullptr);
    // A group with a landmark or document subrole ("AXLandmarkMain", "AXLandmarkNavigation",
    // "AXDocumentArticle", ...).
    std::shared_ptr<AXNode> addLandmark(std::string subrole, std::shared_ptr<AXNode> parent = nullptr);
    // A password field holding `value`.
    std::shared_ptr<AXNode> addSecureField(std::string value, std::shared_ptr<AXNode> parent = nullptr);

private:
    std::shared_ptr<AXNode> add(std::shared_ptr<AXNode> node, const std::shared_ptr<AXNode>& parent);

    std::shared_ptr<StandInApp> app_;
    std::shared_ptr<AXNode> root_;
};

} // namespace marlet::platform
