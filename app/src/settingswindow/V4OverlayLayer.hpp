#pragma once

#include "design/V4Palette.hpp"
#include "platform/ui/View.hpp"
#include "settings/V4State.hpp"
#include "settingswindow/PrefsState.hpp"
#include "settingswindow/models/V4ModelManager.hpp"

namespace marlet {

class PrefsWindow;

// What the settings root draws in front of the page for the state's overlay, each framed to the whole
// window: a help card over a clear layer that closes it on a click outside, the sign-in sheet, the
// speech-model manager or the share sheet.
namespace V4OverlayLayer {

ui::View view(PrefsState& st, V4State& v4, PrefsWindow* ctl, const V4Palette& p);
// The model manager's actions: each but closing needs the window controller.
V4ModelManager modelManager(PrefsState& st, V4State& v4, PrefsWindow* ctl, const V4Palette& p);
// The blur of the columns behind the overlay or the notices sheet: 3 points behind a sheet, none
// behind a help card.
double blurRadius(const V4State& v4);
// Whether an overlay or the notices sheet lies over the columns.
bool shown(const V4State& v4);

} // namespace V4OverlayLayer
} // namespace marlet
