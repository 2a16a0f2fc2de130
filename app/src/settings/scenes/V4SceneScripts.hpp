#pragma once

#include "settings/home/V4HomeLayoutExample.hpp"
#include "settings/scenes/V4HomeScene.hpp"
#include "settings/scenes/V4SceneKit.hpp"

#include <optional>
#include <string>

namespace marlet {

// The scripts the catalogue hands out, each with the texts it was given already in the interface
// language.
namespace V4SceneScripts {

V4HomeScene dictation(const V4SceneKit& kit, std::string message);
// `typed` is empty without an example.
V4HomeScene layout(const V4SceneKit& kit, std::optional<V4HomeLayoutExample> example, std::string result);
V4HomeScene polish(const V4SceneKit& kit, std::string draft, std::string corrected);
V4HomeScene commands(const V4SceneKit& kit, std::string reply, std::string command);
V4HomeScene selection(const V4SceneKit& kit, std::string longNote, std::string shortNote);
V4HomeScene meetings(const V4SceneKit& kit);
V4HomeScene clipboard(const V4SceneKit& kit);

// A window body of two texts laid over each other at its top leading corner, as tall as the taller:
// what is replaced under what replaces it.
ui::View twoLayers(const V4SceneKit& kit, const V4SceneKit::Runs& under, const V4SceneKit::Runs& over);

} // namespace V4SceneScripts
} // namespace marlet
