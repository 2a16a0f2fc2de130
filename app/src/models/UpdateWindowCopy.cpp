/*
 * Builds the content of the update window for each state of an update: title, symbol, paragraphs,
 * buttons, progress, and the actions that Return and Escape stand for. dialogFor picks the builder
 * by the state's type, and the builders share helpers for progress and message dialogs. Nothing is
 * shown or kept here; each call makes a new specification. Sentences with inserted values are
 * written by closures that hold copies, so they do not depend on the state object after the call.
 */
#include "models/UpdateWindowCopy.hpp"

#include "common/ByteCount.hpp"
#include "common/InterfaceText.hpp"
#include "common/V4Text.hpp"
#include "models/UpdateSite.hpp"

#include <algorithm>

namespace marlet::UpdateWindowCopy {

namespace {

namespace Action = UpdateWindowAction;
using namespace UpdateWindowState;

constexpr std::string_view updateSymbol = "arrow.down.circle";

// The format's one "%@" filled with the value.
V4Text withValue(const V4Text& format, const std::string& value) {
    return format.filled({value});
}

MarletDialogAction updateButton(std::string_view id, InterfaceText title, bool primary = false,
                                bool link = false) {
    // The fields are filled by position, so their order here must match the declaration; the link
    // flag fills the last two.
    return MarletDialogAction{std::string(id), std::move(title), primary, false, link, link};
}

// A state without answers: Return and Escape both dismiss.
MarletDialogSpecification progressOnly(InterfaceText title, std::vector<InterfaceText> paragraphs,
                                       std::optional<MarletDialogProgress> progress) {
    MarletDialogSpecification dialog;
    dialog.title = std::move(title);
    dialog.symbol = std::string(updateSymbol);
    dialog.paragraphs = std::move(paragraphs);
    // These name an action although the dialog has no buttons, so the keys still have an answer to
    // give.
    dialog.defaultAction = std::string(Action::dismiss);
    dialog.cancelAction = std::string(Action::dismiss);
    dialog.progress = progress;
    return dialog;
}

// The buttons to skip and to postpone come with every found version; the main button depends on
// whether the app can install it or only points to the site.
MarletDialogSpecification found(const Found& state) {
    const auto site = UpdateSite::vendorSiteName();
    MarletDialogSpecification dialog;
    dialog.title = withValue(V4Text("Marlet %@ is available"), state.version);
    dialog.symbol = std::string(updateSymbol);
    dialog.actions.push_back(updateButton(Action::skip, V4Text("Skip this version"), false, true));
    dialog.actions.push_back(updateButton(Action::later, V4Text("Later")));
    if (state.informationOnly) {
        // The sentence is put together from separately localized pieces around the values, so the
        // spaces inside the pieces matter.
        dialog.paragraphs = {InterfaceText::written([installed = state.installed, site] {
            return V4Text::localized("You have ") + installed +
                   V4Text::localized(". This version installs from ") + site + V4Text::localized(".");
        })};
        dialog.actions.push_back(
            updateButton(Action::openSite,
                         InterfaceText::written([site] { return V4Text::localized("Open ") + site; }), true));
        dialog.defaultAction = std::string(Action::openSite);
    } else {
        dialog.paragraphs = {withValue(
            V4Text("You have %@. I’ll install it and restart, your settings stay."), state.installed)};
        dialog.actions.push_back(updateButton(Action::install, V4Text("Install"), true));
        dialog.defaultAction = std::string(Action::install);
    }
    // Escape postpones and does not skip, so closing the window this way does not give up the
    // version.
    dialog.cancelAction = std::string(Action::later);
    dialog.wide = true;
    // The release's own notes, in the words the feed gave.
    for (const std::string& note : state.notes) {
        dialog.notes.push_back(InterfaceText::verbatim(note));
    }
    return dialog;
}

MarletDialogSpecification downloading(const Downloading& state) {
    // The spinner and the bare received size are the defaults, kept while the total is unknown.
    std::optional<MarletDialogProgress> progress = MarletDialogProgress::spinning();
    InterfaceText paragraph =
        InterfaceText::written([received = state.received] { return formatByteCount(received, 0); });
    // A total below 1 counts as unknown, which also keeps the division below away from zero.
    if (state.expected >= 1) {
        // Caps the received size at the total: 120 of an expected 100 shows as 100 of 100 with a
        // full bar, while 30 of 120 gives 0.25.
        auto shown = std::min(state.received, state.expected);
        paragraph = InterfaceText::written([shown, expected = state.expected] {
            return formatByteCount(shown, 0) + V4Text::localized(" of ") + formatByteCount(expected, 0);
        });
        progress = MarletDialogProgress::of(static_cast<double>(shown) / static_cast<double>(state.expected));
    }
    return progressOnly(withValue(V4Text("Downloading Marlet %@"), state.version), {paragraph}, progress);
}

InterfaceText noUpdateParagraph(const UpToDate& state) {
    switch (state.reason.kind) {
    case UpdateNoUpdateReason::Kind::latest:
        return withValue(V4Text("You have the latest version, %@."), state.installed);
    case UpdateNoUpdateReason::Kind::newerThanLatest:
        return withValue(V4Text("You have %@, newer than the latest release."), state.installed);
    case UpdateNoUpdateReason::Kind::nothingForThisMac:
        return V4Text("I didn’t find a version for this Mac.");
    case UpdateNoUpdateReason::Kind::systemTooOld:
        // The one case that names the latest version and not the installed one, since it is the
        // new version that needs the newer system.
        return withValue(V4Text("Marlet %@ needs a newer macOS."), state.reason.latestVersion);
    }
    // Each listed kind returns above; this gives an empty text for a value outside them.
    return {};
}

InterfaceText failureParagraph(UpdateFailure failure) {
    // Read once and copied into the closures, so they do not look it up again when they write
    // their text.
    const auto site = UpdateSite::vendorSiteName();
    switch (failure) {
    case UpdateFailure::connection:
        return InterfaceText::written([site] {
            return V4Text::localized("No connection to ") + site +
                   V4Text::localized(". Check the internet and try again.");
        });
    // Says plainly that nothing was installed, unlike the connection and general cases, which
    // suggest trying again.
    case UpdateFailure::signature:
        return V4Text("The download failed the signature check, so I didn’t install it.");
    case UpdateFailure::install:
        return InterfaceText::written([site] {
            return V4Text::localized("I couldn’t replace the app. Download it from ") + site +
                   V4Text::localized(".");
        });
    case UpdateFailure::other:
        return V4Text("Something went wrong. Try again a little later.");
    }
    return {};
}

// A message answered "ok" by Return and Escape alike.
MarletDialogSpecification message(InterfaceText title, std::string symbol, InterfaceText paragraph,
                                  std::vector<MarletDialogAction> actions) {
    MarletDialogSpecification dialog;
    dialog.title = std::move(title);
    dialog.symbol = std::move(symbol);
    dialog.paragraphs = {std::move(paragraph)};
    dialog.actions = std::move(actions);
    // Both callers pass a button with this id, so the keys and the button give the same answer.
    dialog.defaultAction = std::string(Action::ok);
    dialog.cancelAction = std::string(Action::ok);
    return dialog;
}

} // namespace

MarletDialogSpecification dialogFor(const State& state) {
    // One overload for each kind of state: std::visit needs a match for every alternative, so a
    // new state without one does not compile unless it converts to another.
    struct Visitor {
        MarletDialogSpecification operator()(const Found& s) const { return found(s); }
        MarletDialogSpecification operator()(const Downloading& s) const { return downloading(s); }
        MarletDialogSpecification operator()(const Preparing& s) const {
            return progressOnly(V4Text("Preparing the update"), {V4Text("It takes a few seconds.")},
                                s.progress ? MarletDialogProgress::of(*s.progress)
                                           : MarletDialogProgress::spinning());
        }
        MarletDialogSpecification operator()(const Ready&) const {
            MarletDialogSpecification dialog;
            dialog.title = V4Text("The update is ready");
            dialog.symbol = std::string(updateSymbol);
            dialog.paragraphs = {V4Text("To finish, I’ll restart. It takes a few seconds.")};
            dialog.actions = {updateButton(Action::later, V4Text("Later")),
                              updateButton(Action::restart, V4Text("Restart"), true)};
            dialog.defaultAction = std::string(Action::restart);
            // Escape leaves the prepared update for later; only the main button or Return asks for
            // the restart.
            dialog.cancelAction = std::string(Action::later);
            return dialog;
        }
        MarletDialogSpecification operator()(const Installing&) const {
            return progressOnly(V4Text("Installing the update"), {V4Text("I’ll be back in a few seconds.")},
                                MarletDialogProgress::spinning());
        }
        MarletDialogSpecification operator()(const Checking&) const {
            // No paragraphs: the title and the spinner say enough while nothing is known yet.
            return progressOnly(V4Text("Checking for updates"), {}, MarletDialogProgress::spinning());
        }
        MarletDialogSpecification operator()(const UpToDate& s) const {
            return message(V4Text("No updates"), "checkmark.circle", noUpdateParagraph(s),
                           {updateButton(Action::ok, V4Text("Got it"), true)});
        }
        MarletDialogSpecification operator()(const Failed& s) const {
            return message(V4Text("Couldn’t update"), "exclamationmark.triangle", failureParagraph(s.failure),
                           {updateButton(Action::downloadSite, InterfaceText::written([] {
                                             return V4Text::localized("Download from ") +
                                                    UpdateSite::vendorSiteName();
                                         }),
                                         false, true),
                            updateButton(Action::ok, V4Text("Got it"), true)});
        }
    };
    return std::visit(Visitor{}, state);
}

} // namespace marlet::UpdateWindowCopy
