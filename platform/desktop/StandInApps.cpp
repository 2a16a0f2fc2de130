/*
 * Builds ready-made applications that differ in their profile, windows and fields. Each launcher
 * completes a profile first, because the application keeps it unchangeable, then launches it in
 * the workspace and adds the interface. From then on the application is live, so direct edits of
 * its nodes go through modify, under the model lock, while addWindow, addField and focus take that
 * lock themselves. launch picks a launcher by name, and setCallSpeaker changes the call
 * application after it has been built.
 */
#include "platform/desktop/StandInApps.hpp"

#include "platform/desktop/AXNode.hpp"
#include "platform/desktop/Workspace.hpp"

namespace marlet::platform::StandInApps {
namespace {

// What is not set here keeps the profile's defaults, such as no paste delay and no lost keys, so a
// launcher states just what is special about its application.
StandInApp::Profile profile(std::string bundleIdentifier, std::string name, std::string bundlePath) {
    StandInApp::Profile s;
    s.bundleIdentifier = std::move(bundleIdentifier);
    s.localizedName = std::move(name);
    s.bundlePath = std::move(bundlePath);
    return s;
}

const Rect windowFrame{{200, 120}, {800, 500}};

} // namespace

std::shared_ptr<StandInApp> launchTextEditor(Workspace& workspace) {
    auto app =
        workspace.launch(profile("com.apple.TextEdit", "TextEdit", "/System/Applications/TextEdit.app"));
    auto window = app->addWindow("Untitled", windowFrame);
    // The field goes in before the title bar because addField places it by the number of children.
    // Now it starts at y 150; after the six title bar elements it would start at 390 and reach far
    // below the window.
    app->focus(app->addField(TextField::Options{.multiline = true}));
    app->addWindowChrome(window);
    return app;
}

std::shared_ptr<StandInApp> launchBrowser(Workspace& workspace) {
    auto s = profile("com.google.Chrome", "Google Chrome", "/Applications/Google Chrome.app");
    s.info["NSPrincipalClass"] = "BrowserCrApplication";
    s.frameworks = {"Google Chrome Framework.framework"};
    s.frameworkHelpers["Google Chrome Framework.framework"] = {"Google Chrome Helper.app",
                                                               "Google Chrome Helper (Renderer).app"};
    s.wakeAttribute = "AXEnhancedUserInterface";
    // The tree sleeps from the start and wakes when the attribute named above is set to true.
    s.treeAsleep = true;
    auto app = workspace.launch(std::move(s));
    auto window = app->addWindow("New Tab", windowFrame);
    auto page = AXNode::make("AXWebArea");
    app->modify([&] {
        // Reaches from y 200 to 620, which is the window's bottom edge.
        page->setFrame(Rect{{200, 200}, {800, 420}});
        auto link = AXNode::make("AXLink");
        link->set("AXTitle", AXValue("Home"));
        page->addChild(link);
        window->addChild(page);
    });
    // The page is given as the parent, so the field lands inside it rather than directly in the
    // window. The link counts as one child, which puts the field at y 270.
    auto field = app->addField(TextField::Options{.placeholder = "Search", .textMarkers = true}, page);
    app->modify([&] { field->set("AXIsEditable", AXValue(true)); });
    app->focus(field);
    return app;
}

std::shared_ptr<StandInApp> launchWebTerminal(Workspace& workspace) {
    auto s = profile("com.microsoft.VSCode", "Code", "/Applications/Visual Studio Code.app");
    s.frameworks = {"Electron Framework.framework", "Code Helper.app", "Code Helper (Renderer).app"};
    // treeAsleep keeps its default of false, so this tree does not start asleep although it names
    // a wake attribute.
    s.wakeAttribute = "AXManualAccessibility";
    auto app = workspace.launch(std::move(s));
    app->addWindow("zsh", windowFrame);
    auto field = app->addField(TextField::Options{.multiline = true});
    app->modify(
        [&] { field->set("AXDOMClassList", AXValue(std::vector<std::string>{"xterm-helper-textarea"})); });
    app->focus(field);
    return app;
}

std::shared_ptr<StandInApp> launchTerminal(Workspace& workspace) {
    auto app = workspace.launch(
        profile("com.apple.Terminal", "Terminal", "/System/Applications/Utilities/Terminal.app"));
    app->addWindow("zsh", windowFrame);
    app->focus(app->addField(TextField::Options{.multiline = true}));
    return app;
}

std::shared_ptr<StandInApp> launchRemoteDesktop(Workspace& workspace) {
    auto s = profile("com.microsoft.rdc.macos", "Microsoft Remote Desktop",
                     "/Applications/Microsoft Remote Desktop.app");
    // A paste reads the pasteboard 0.3 seconds after the key, so text put there meanwhile is what
    // arrives.
    s.pasteReadDelay = 0.3;
    auto app = workspace.launch(std::move(s));
    // There is no field, so typed and pasted text is collected in typedWithoutField. The window
    // starts at x 1040, to the right of windowFrame, which ends at 1000.
    app->addWindow("Remote PC", Rect{{1040, 80}, {380, 300}});
    return app;
}

std::shared_ptr<StandInApp> launchRefusingEditor(Workspace& workspace) {
    auto app = workspace.launch(
        profile("com.example.RefusingEditor", "Refusing Editor", "/Applications/Refusing Editor.app"));
    app->addWindow("Document", windowFrame);
    auto field = app->addField(TextField::Options{.multiline = true});
    app->modify([&] {
        // Marks the value, the selected text and the selection range as not settable. Keys take
        // another way, through handleKeyEvent.
        for (const char* attribute : {"AXValue", "AXSelectedText", "AXSelectedTextRange"}) {
            field->setSettable(attribute, false);
        }
    });
    app->focus(field);
    return app;
}

std::shared_ptr<StandInApp> launchLossyEditor(Workspace& workspace) {
    auto s = profile("com.example.LossyEditor", "Lossy Editor", "/Applications/Lossy Editor.app");
    // Of six posted Backspaces the third and sixth are lost, so four get through.
    s.losesEveryPostedBackspace = 3;
    auto app = workspace.launch(std::move(s));
    app->addWindow("Document", windowFrame);
    app->focus(app->addField(TextField::Options{.multiline = true}));
    return app;
}

std::shared_ptr<StandInApp> launchLetterWindow(Workspace& workspace) {
    auto app = workspace.launch(profile("com.apple.TextEdit", "TextEdit", "/System/Applications/TextEdit.app"));
    auto window = app->addWindow("Письмо.txt", Rect{{100, 80}, {640, 360}});
    app->modify([&] {
        // The lines start 60 below the window's top and are 40 apart: 140, 180, 220 and so on. The
        // window has no field, so nothing in it takes the focus.
        double top = 140;
        for (const std::string_view text : letterWindowLines) {
            auto line = AXNode::make("AXStaticText");
            line->set("AXValue", AXValue(std::string(text)));
            line->setFrame(Rect{{140, top}, {520, 24}});
            window->addChild(line);
            top += 40;
        }
    });
    return app;
}

std::shared_ptr<StandInApp> launchCallApp(Workspace& workspace) {
    auto app = workspace.launch(profile("us.zoom.xos", "zoom.us", "/Applications/zoom.us.app"));
    auto window = app->addWindow("Zoom Meeting", windowFrame);
    app->modify([&] {
        auto gallery = AXNode::make("AXGroup");
        // Derived from windowFrame, so the tiles move with it: the first is at y 180, the next at
        // 220.
        double top = windowFrame.origin.y + 60;
        for (const auto name : callParticipants) {
            auto tile = AXNode::make("AXStaticText");
            tile->set("AXValue", AXValue(std::string(name)));
            tile->set("AXDescription", AXValue(std::string(name)));
            tile->setFrame(Rect{{windowFrame.origin.x + 40, top}, {520, 24}});
            top += 40;
            gallery->addChild(tile);
        }
        window->addChild(gallery);
        // A plain node with a secure role, not a TextField, so a click does not focus it and it
        // does not turn on secure event input.
        auto passcode = AXNode::make("AXSecureTextField");
        passcode->set("AXTitle", AXValue("Meeting passcode"));
        auto hint = AXNode::make("AXStaticText");
        hint->set("AXTitle", AXValue("4417"));
        passcode->addChild(hint);
        window->addChild(passcode);
    });
    // Runs after the gallery is in the window, because it finds the tiles by walking the finished
    // tree.
    setCallSpeaker(*app, callParticipants[0]);
    return app;
}

// Expects the tiles exactly three levels down: window, group, tile. A name that matches no tile
// leaves nobody selected.
void setCallSpeaker(StandInApp& callApp, std::string_view name) {
    callApp.modify([&] {
        for (const auto& window : callApp.accessibilityRoot()->children()) {
            for (const auto& group : window->children()) {
                for (const auto& tile : group->children()) {
                    // Kept in a local because `shown` points into it.
                    const auto value = tile->read("AXValue");
                    const auto* shown = value ? value->get<std::string>() : nullptr;
                    // The role check leaves alone the children of other nodes, such as the
                    // passcode's hint.
                    if (group->role() == "AXGroup" && shown) {
                        // Tiles that do not match are set to false, which clears the previous
                        // speaker in the same pass.
                        tile->set("AXSelected", AXValue(*shown == name));
                    }
                }
            }
        }
    });
}

// Names must match exactly, in lower case. An unknown one launches nothing and returns null, so
// the caller has to check.
std::shared_ptr<StandInApp> launch(Workspace& workspace, std::string_view name) {
    if (name == "callapp") {
        return launchCallApp(workspace);
    }
    if (name == "texteditor") {
        return launchTextEditor(workspace);
    }
    if (name == "browser") {
        return launchBrowser(workspace);
    }
    if (name == "webterminal") {
        return launchWebTerminal(workspace);
    }
    if (name == "terminal") {
        return launchTerminal(workspace);
    }
    if (name == "remotedesktop") {
        return launchRemoteDesktop(workspace);
    }
    if (name == "refusingeditor") {
        return launchRefusingEditor(workspace);
    }
    if (name == "lossyeditor") {
        return launchLossyEditor(workspace);
    }
    return nullptr;
}

} // namespace marlet::platform::StandInApps
