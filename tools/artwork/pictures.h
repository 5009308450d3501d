#pragma once

#include "tools/artwork/canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace artwork {

struct Picture {
    std::string name;  // the file name the application asks for
    double width;      // in points
    double height;
    std::function<void(const Canvas&)> draw;
};

std::vector<Picture> allPictures();

// The help page: the camera's controls, then what each setting does, in English or Japanese,
// drawn from the top of a canvas kHelpWidth wide. Returns the height it takes, which is the
// height of its picture: taller than a phone screen, so the help screen scrolls through it.
inline constexpr double kHelpWidth = 375;
double helpPage(const Canvas& c, bool english);

// The application's icon for the desktop, drawn to fill the canvas.
void applicationIcon(const Canvas& c);
// The two launchers' icons, the same way.
void stripLauncherIcon(const Canvas& c);
void roundLauncherIcon(const Canvas& c);

}  // namespace artwork
