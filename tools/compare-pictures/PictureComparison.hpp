#pragma once

#include "platform/ui/Bitmap.hpp"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace marlet::tools {

// How two pictures of one size differ: the largest difference of a channel (0 to 255, premultiplied
// as drawn), how many pixels differ, and the box around them.
struct PictureDifference {
    int largest = 0;
    long pixels = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

PictureDifference differenceOf(const platform::ui::Bitmap& before, const platform::ui::Bitmap& after);
// `after` faded to a fifth, with every pixel that differs from `before` in magenta.
platform::ui::Bitmap markedDifference(const platform::ui::Bitmap& before, const platform::ui::Bitmap& after);

// Every PNG of `before` against the file of the same name in `after`, but those `skipped` (names with
// their extension); a line for each that is missing, unreadable, of another size or differs. A
// picture fails when it differs by more than `tolerance`; with `marked`, each that differs is
// written there as markedDifference draws it.
struct FolderComparison {
    int compared = 0;
    int equal = 0;
    int differing = 0;
    int failed = 0;
    int largest = 0;
    std::vector<std::string> lines;
};

FolderComparison compareFolders(const std::filesystem::path& before, const std::filesystem::path& after,
                                int tolerance, const std::set<std::string>& skipped,
                                const std::filesystem::path& marked = {});

} // namespace marlet::tools
