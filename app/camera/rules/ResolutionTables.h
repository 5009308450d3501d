#pragma once

#include "app/camera/rules/CaptureModes.h"
#include "app/camera/rules/ResoRow.h"

namespace camera {

// The fixed candidate rows, best first, before any device filtering.
const ResoTable& resolutionVideoBackCandidates();
const ResoTable& resolutionVideoFrontCandidates();
const ResoTable& resolutionPhotoBackCandidates();
const ResoTable& resolutionPhotoFrontCandidates();

const ResoTable& resolutionCandidates(CameraPosi posi, CameraDev dev);

}  // namespace camera
