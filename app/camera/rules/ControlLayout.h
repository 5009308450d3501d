#pragma once

#include <map>
#include <string>

#include "platform/core/geometry.h"

namespace camera {

// The three layouts of the camera screen's controls.
enum class ScreenKind { Pad, Notched, Phone };

// Pad idiom wins; a phone whose screen is notched gets the notched layout.
ScreenKind screenKindFor(bool padIdiom, bool notched);

// Every control's frame, by its member name ("uiButtonRec"), in its parent's coordinates: the
// preview container in uiBaseView, the exposure bar's parts in uiExposureBase, the resolution
// label in its button, the operation bar's picture in its back, the thumbnail in its base;
// everything else in the root view of size `screen`.
struct ControlLayout {
    int i_OperationView_height = 80;
    std::map<std::string, core::Rect> frames;

    const core::Rect& operator[](const std::string& name) const { return frames.at(name); }
};

ControlLayout controlLayout(core::Size screen, ScreenKind kind);

}  // namespace camera
