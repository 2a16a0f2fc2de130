#include "models/UpdateWindowCopy.hpp"

#include "common/ByteCount.hpp"
#include "common/V4Text.hpp"
#include "models/UpdateSite.hpp"

#include <algorithm>

namespace marlet::UpdateWindowCopy {

namespace {

namespace Action = UpdateWindowAction;
using namespace UpdateWindowState;

constexpr std::string_view updateSymbol = "arrow.down.circle";

std::string piece(std::string_view english) {
    return V4Text(english).resolvedString();
}

// "<before><value><after>", the value a "%@" of one interface text.
std::string withValue(std::string_view before, const std::string& value, std::string_view after) {
    V4Text::Interpolation text;
    text.appendLiteral(before);
    text.appendInterpolation(value);
    text.appendLiteral(after);
    return std::move(text).text().resolvedString();
}

MarletDialogAction updateButton(std::string_view id, std::string title, bool primary = false,
                                bool link = false) {
    return MarletDialogAction{std::string(id), std::move(title), primary, false, link, link};
}

// A state without answers: Return and Escape both dismiss.
MarletDialogSpecification progressOnly(std::string title, std::vector<std::string> paragraphs,
                                       std::optional<MarletDialogProgress> progress) {
    MarletDialogSpecification dialog;
    dialog.title = std::move(title);
    dialog.symbol = std::string(updateSymbol);
    dialog.paragraphs = std::move(paragraphs);
    dialog.defaultAction = std::string(Action::dismiss);
    dialog.cancelAction = std::string(Action::dismiss);
    dialog.progress = progress;
    return dialog;
}

MarletDialogSpecification found(const Found& state) {
    const auto site = UpdateSite::vendorSiteName();
    MarletDialogSpecification dialog;
    dialog.title = withValue("Marlet ", state.version, " is available");
    dialog.symbol = std::string(updateSymbol);
    dialog.actions.push_back(updateButton(Action::skip, piece("Skip this version"), false, true));
    dialog.actions.push_back(updateButton(Action::later, piece("Later")));
    if (state.informationOnly) {
        dialog.paragraphs = {piece("You have ") + state.installed + piece(". This version installs from ") +
                           site + piece(".")};
        dialog.actions.push_back(updateButton(Action::openSite, piece("Open ") + site, true));
        dialog.defaultAction = std::string(Action::openSite);
    } else {
        dialog.paragraphs = {
            withValue("You have ", state.installed, ". I’ll install it and restart, your settings stay.")};
        dialog.actions.push_back(updateButton(Action::install, piece("Install"), true));
        dialog.defaultAction = std::string(Action::install);
    }
    dialog.cancelAction = std::string(Action::later);
    dialog.wide = true;
    dialog.notes = state.notes;
    return dialog;
}

MarletDialogSpecification downloading(const Downloading& state) {
    std::string paragraph;
    std::optional<MarletDialogProgress> progress = MarletDialogProgress::spinning();
    if (state.expected < 1) {
        paragraph = formatByteCount(state.received, 0);
    } else {
        auto shown = std::min(state.received, state.expected);
        paragraph = formatByteCount(shown, 0) + piece(" of ") + formatByteCount(state.expected, 0);
        progress = MarletDialogProgress::of(static_cast<double>(shown) / static_cast<double>(state.expected));
    }
    return progressOnly(withValue("Downloading Marlet ", state.version, ""), {paragraph}, progress);
}

std::string noUpdateParagraph(const UpToDate& state) {
    switch (state.reason.kind) {
    case UpdateNoUpdateReason::Kind::latest:
        return withValue("You have the latest version, ", state.installed, ".");
    case UpdateNoUpdateReason::Kind::newerThanLatest:
        return withValue("You have ", state.installed, ", newer than the latest release.");
    case UpdateNoUpdateReason::Kind::nothingForThisMac:
        return piece("I didn’t find a version for this Mac.");
    case UpdateNoUpdateReason::Kind::systemTooOld:
        return withValue("Marlet ", state.reason.latestVersion, " needs a newer macOS.");
    }
    return {};
}

std::string failureParagraph(UpdateFailure failure) {
    const auto site = UpdateSite::vendorSiteName();
    switch (failure) {
    case UpdateFailure::connection:
        return piece("No connection to ") + site + piece(". Check the internet and try again.");
    case UpdateFailure::signature:
        return piece("The download failed the signature check, so I didn’t install it.");
    case UpdateFailure::install:
        return piece("I couldn’t replace the app. Download it from ") + site + piece(".");
    case UpdateFailure::other:
        return piece("Something went wrong. Try again a little later.");
    }
    return {};
}

// A message answered "ok" by Return and Escape alike.
MarletDialogSpecification message(std::string title, std::string symbol, std::string paragraph,
                                  std::vector<MarletDialogAction> actions) {
    MarletDialogSpecification dialog;
    dialog.title = std::move(title);
    dialog.symbol = std::move(symbol);
    dialog.paragraphs = {std::move(paragraph)};
    dialog.actions = std::move(actions);
    dialog.defaultAction = std::string(Action::ok);
    dialog.cancelAction = std::string(Action::ok);
    return dialog;
}

} // namespace

MarletDialogSpecification dialogFor(const State& state) {
    struct Visitor {
        MarletDialogSpecification operator()(const Found& s) const { return found(s); }
        MarletDialogSpecification operator()(const Downloading& s) const { return downloading(s); }
        MarletDialogSpecification operator()(const Preparing& s) const {
            return progressOnly(piece("Preparing the update"), {piece("It takes a few seconds.")},
                                s.progress ? MarletDialogProgress::of(*s.progress)
                                           : MarletDialogProgress::spinning());
        }
        MarletDialogSpecification operator()(const Ready&) const {
            MarletDialogSpecification dialog;
            dialog.title = piece("The update is ready");
            dialog.symbol = std::string(updateSymbol);
            dialog.paragraphs = {piece("To finish, I’ll restart. It takes a few seconds.")};
            dialog.actions = {updateButton(Action::later, piece("Later")),
                            updateButton(Action::restart, piece("Restart"), true)};
            dialog.defaultAction = std::string(Action::restart);
            dialog.cancelAction = std::string(Action::later);
            return dialog;
        }
        MarletDialogSpecification operator()(const Installing&) const {
            return progressOnly(piece("Installing the update"), {piece("I’ll be back in a few seconds.")},
                                MarletDialogProgress::spinning());
        }
        MarletDialogSpecification operator()(const Checking&) const {
            return progressOnly(piece("Checking for updates"), {}, MarletDialogProgress::spinning());
        }
        MarletDialogSpecification operator()(const UpToDate& s) const {
            return message(piece("No updates"), "checkmark.circle", noUpdateParagraph(s),
                           {updateButton(Action::ok, piece("Got it"), true)});
        }
        MarletDialogSpecification operator()(const Failed& s) const {
            return message(piece("Couldn’t update"), "exclamationmark.triangle", failureParagraph(s.failure),
                           {updateButton(Action::downloadSite,
                                         piece("Download from ") + UpdateSite::vendorSiteName(), false, true),
                            updateButton(Action::ok, piece("Got it"), true)});
        }
    };
    return std::visit(Visitor{}, state);
}

} // namespace marlet::UpdateWindowCopy
