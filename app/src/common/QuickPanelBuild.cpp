/*
 * Turns the build information, a Json object, into the text of the quick panel's build line and of
 * its details window. BuildStamp supplies the raw values and V4Text the localized words, including
 * a placeholder for each missing text value. Both types take the information as a constructor
 * argument, and their `current` functions pass in that of the running app. The two share one rule
 * for the version text and one test for a developer build.
 */
#include "common/QuickPanelBuild.hpp"

#include "common/BuildStamp.hpp"
#include "common/V4Text.hpp"

namespace marlet {
namespace {

// The build version wins, then the commit, then the placeholder; or_else looks up the commit just
// when the version is missing.
std::string sourceVersion(const platform::Json& info) {
    return BuildStamp::string("MarletBuildVersion", info)
        .or_else([&] { return BuildStamp::string("MarletBuildCommit", info); })
        .value_or(V4Text::localized("source unknown"));
}

} // namespace

QuickPanelBuildIdentity::QuickPanelBuildIdentity(std::string versionLine, std::optional<std::string> timeLine,
                                                 std::optional<std::string> label, bool isVisible)
    : versionLine(std::move(versionLine)), timeLine(std::move(timeLine)), isVisible(isVisible) {
    // The parameters of the same names have been moved from by now, so `this->` is needed to read
    // the members. Without a label, version "1.2" and time "10:00" give "1.2, 10:00".
    accessibilityLabel = label ? *label : this->versionLine + (this->timeLine ? ", " + *this->timeLine : "");
}

QuickPanelBuildIdentity::QuickPanelBuildIdentity(const platform::Json& info) {
    if (!BuildStamp::isDeveloperBuild(info)) {
        // Outside developer builds the texts stay empty, the time stays none and isVisible keeps
        // its default of false.
        return;
    }
    versionLine = sourceVersion(info);
    timeLine = BuildStamp::string("MarletBuildTime", info).value_or(V4Text::localized("build time unknown"));
    // The dereference is sound because value_or above has just filled timeLine, with the
    // placeholder if need be.
    accessibilityLabel = V4Text::localized("Marlet Local build") + ", " + versionLine + ", " + *timeLine +
                         ", " + openDetailsHint();
    isVisible = true;
}

QuickPanelBuildIdentity QuickPanelBuildIdentity::current() {
    return QuickPanelBuildIdentity(BuildStamp::mainInfo());
}

std::string QuickPanelBuildIdentity::openDetailsHint() {
    return V4Text::localized("Open build details");
}

QuickPanelBuildDetails::QuickPanelBuildDetails(const platform::Json& info)
    : sourceVersion(marlet::sourceVersion(info)),
      branch(BuildStamp::string("MarletBuildBranch", info).value_or(V4Text::localized("branch unknown"))),
      commit(BuildStamp::string("MarletBuildCommit", info).value_or(V4Text::localized("commit unknown"))),
      dirty(BuildStamp::isDirty(info)),
      buildTime(
          BuildStamp::string("MarletBuildTime", info).value_or(V4Text::localized("build time unknown"))),
      isVisible(BuildStamp::isDeveloperBuild(info)), behindMain(BuildStamp::behindMain(info)) {
    // Done in the body because `changes` is declared before `isVisible`: its initializer would run
    // before that flag was set.
    if (isVisible) {
        changes = BuildStamp::changes(info);
    }
}

QuickPanelBuildDetails QuickPanelBuildDetails::current() {
    return QuickPanelBuildDetails(BuildStamp::mainInfo());
}

std::vector<std::pair<std::string, std::string>> QuickPanelBuildDetails::rows() const {
    std::vector<std::pair<std::string, std::string>> list{
        {V4Text::localized("Version"), sourceVersion},
        {V4Text::localized("Branch"), branch},
        {V4Text::localized("Commit"), commit},
        {V4Text::localized("Uncommitted edits"), dirty ? V4Text::localized("yes") : V4Text::localized("no")},
        {V4Text::localized("Built"), buildTime},
    };
    // The row appears for a known, positive count: 3 gives "3 commits" in its untranslated form,
    // while 0 and an unknown count add nothing.
    if (behindMain && *behindMain > 0) {
        list.emplace_back(
            V4Text::localized("Behind main"),
            V4Text("%@ %@")
                .filled({std::to_string(*behindMain), V4Text::plural(*behindMain, "commit", "commits")})
                .resolved());
    }
    return list;
}

} // namespace marlet
