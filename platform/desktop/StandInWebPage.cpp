#include "platform/desktop/StandInWebPage.hpp"

namespace marlet::platform {

StandInWebPage::StandInWebPage(std::shared_ptr<StandInApp> app, std::shared_ptr<AXNode> parent)
    : app_(std::move(app)), root_(AXNode::make("AXWebArea")) {
    // The lambda works on a reference to the parent argument, so modify has to run it before the
    // constructor returns. With no parent given, the first AXWindow among the root's children
    // takes its place; without such a window the page goes directly under the accessibility root
    // and gets no frame.
    app_->modify([&] {
        if (!parent) {
            for (const auto& child : app_->accessibilityRoot()->children()) {
                if (child->role() == "AXWindow") {
                    parent = child;
                    break;
                }
            }
        }
        if (auto frame = parent ? parent->frame() : std::nullopt) {
            root_->setFrame(*frame);
        }
        (parent ? parent : std::static_pointer_cast<AXNode>(app_->accessibilityRoot()))->addChild(root_);
    });
}

std::shared_ptr<AXNode> StandInWebPage::add(std::shared_ptr<AXNode> node,
                                            const std::shared_ptr<AXNode>& parent) {
    app_->modify([&] { (parent ? parent : root_)->addChild(node); });
    return node;
}

std::shared_ptr<AXNode> StandInWebPage::addLink(std::string title, std::shared_ptr<AXNode> parent) {
    auto link = AXNode::make("AXLink");
    link->set("AXTitle", AXValue(std::move(title)));
    return add(std::move(link), parent);
}

std::shared_ptr<AXNode> StandInWebPage::addButton(std::string title, std::shared_ptr<AXNode> parent) {
    auto button = AXNode::make("AXButton");
    button->set("AXTitle", AXValue(std::move(title)));
    return add(std::move(button), parent);
}

std::shared_ptr<TextField> StandInWebPage::addInput(std::shared_ptr<AXNode> parent) {
    auto input = TextField::make({.textMarkers = true});
    input->set("AXIsEditable", AXValue(true));
    // The result of add is ignored because it is typed as a plain AXNode; returning the local
    // keeps the TextField type for the caller.
    add(input, parent);
    return input;
}

std::shared_ptr<AXNode> StandInWebPage::addWebArea(std::shared_ptr<AXNode> parent) {
    return add(AXNode::make("AXWebArea"), parent);
}

std::shared_ptr<AXNode> StandInWebPage::addGroupChain(int depth, std::shared_ptr<AXNode> parent) {
    // With depth 3 the third group down comes back; with 0 nothing is added and the starting node
    // itself is returned.
    std::shared_ptr<AXNode> inner = parent ? parent : root_;
    for (int i = 0; i < depth; ++i) {
        inner = add(AXNode::make("AXGroup"), inner);
    }
    return inner;
}

void StandInWebPage::addText(int count, std::shared_ptr<AXNode> parent) {
    // One modify covers the whole batch, whereas addGroupChain enters modify once per group.
    app_->modify([&] {
        for (int i = 0; i < count; ++i) {
            (parent ? parent : root_)->addChild(AXNode::make("AXStaticText"));
        }
    });
}

std::shared_ptr<AXNode> StandInWebPage::addStaticText(std::string value, std::shared_ptr<AXNode> parent) {
    auto text = AXNode::make("AXStaticText");
    text->set("AXValue", AXValue(std::move(value)));
    return add(std::move(text), parent);
}

std::shared_ptr<AXNode> StandInWebPage::addLandmark(std::string subrole, std::shared_ptr<AXNode> parent) {
    auto group = AXNode::make("AXGroup");
    group->set("AXSubrole", AXValue(std::move(subrole)));
    return add(std::move(group), parent);
}

std::shared_ptr<AXNode> StandInWebPage::addSecureField(std::string value, std::shared_ptr<AXNode> parent) {
    // This is a plain AXNode, not a TextField as in addInput; only the subrole marks it as a
    // password field.
    auto field = AXNode::make("AXTextField");
    field->set("AXSubrole", AXValue(std::string("AXSecureTextField")));
    field->set("AXValue", AXValue(std::move(value)));
    return add(std::move(field), parent);
}

} // namespace marlet::platform
