#include "common/QuickPanelBuild.hpp"

#include "common/BuildStamp.hpp"
#include "common/V4Text.hpp"

namespace marlet {
namespace {

std::string resolved(std::string_view literal) {
    return V4Text(literal).resolvedString();
}

std::string sourceVersion(const platform::Json& info) {
    return BuildStamp::string("MarletBuildVersion", info)
        .or_else([&] { return BuildStamp::string("MarletBuildCommit", info); })
        .value_or(resolved("source unknown"));
}

} // namespace

QuickPanelBuildIdentity::QuickPanelBuildIdentity(std::string versionLine, std::optional<std::string> timeLine,
                                                 std::optional<std::string> label, bool isVisible)
    : versionLine(std::move(versionLine)), timeLine(std::move(timeLine)), isVisible(isVisible) {
    accessibilityLabel = label ? *label : this->versionLine + (this->timeLine ? ", " + *this->timeLine : "");
}

QuickPanelBuildIdentity::QuickPanelBuildIdentity(const platform::Json& info) {
    if (!BuildStamp::isDeveloperBuild(info)) {
        return;
    }
    versionLine = sourceVersion(info);
    timeLine = BuildStamp::string("MarletBuildTime", info).value_or(resolved("build time unknown"));
    accessibilityLabel =
        resolved("Marlet Local build") + ", " + versionLine + ", " + *timeLine + ", " + openDetailsHint();
    isVisible = true;
}

QuickPanelBuildIdentity QuickPanelBuildIdentity::current() {
    return QuickPanelBuildIdentity(BuildStamp::mainInfo());
}

std::string QuickPanelBuildIdentity::openDetailsHint() {
    return resolved("Open build details");
}

QuickPanelBuildDetails::QuickPanelBuildDetails(const platform::Json& info)
    : sourceVersion(marlet::sourceVersion(info)),
      branch(BuildStamp::string("MarletBuildBranch", info).value_or(resolved("branch unknown"))),
      commit(BuildStamp::string("MarletBuildCommit", info).value_or(resolved("commit unknown"))),
      dirty(BuildStamp::isDirty(info)),
      buildTime(BuildStamp::string("MarletBuildTime", info).value_or(resolved("build time unknown"))),
      isVisible(BuildStamp::isDeveloperBuild(info)), behindMain(BuildStamp::behindMain(info)) {
    if (isVisible) {
        changes = BuildStamp::changes(info);
    }
}

QuickPanelBuildDetails QuickPanelBuildDetails::current() {
    return QuickPanelBuildDetails(BuildStamp::mainInfo());
}

std::vector<std::pair<std::string, std::string>> QuickPanelBuildDetails::rows() const {
    std::vector<std::pair<std::string, std::string>> list{
        {resolved("Version"), sourceVersion}, {resolved("Branch"), branch},
        {resolved("Commit"), commit},         {resolved("Uncommitted edits"), resolved(dirty ? "yes" : "no")},
        {resolved("Built"), buildTime},
    };
    if (behindMain && *behindMain > 0) {
        V4Text::Interpolation text;
        text.appendInterpolation(std::to_string(*behindMain));
        text.appendLiteral(" ");
        text.appendInterpolation(*behindMain, "commit", "commits");
        list.emplace_back(
            resolved("Behind main"),
            V4Text::preferringRussian("Коммиты: " + std::to_string(*behindMain), std::move(text).text()));
    }
    return list;
}

} // namespace marlet
