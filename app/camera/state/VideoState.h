#pragma once

#include <string>

#include "platform/system/application.h"

namespace camera {

struct VideoState {
    bool b_RecFlg = false;
    bool b_SleepStart = false;
    std::string s_NextVideoFileName;
    sys::BackgroundTaskId backgroundRecordingID = sys::kInvalidBackgroundTask;
};

}  // namespace camera
