#pragma once

#include <nlohmann/json.hpp>

namespace ui {

class View;
class Window;

// The view tree as JSON for --print-tree: per view its identifier, class, frame in screen points
// ([x, y, width, height], the box around it when rotated), hidden, alpha, the fields the class
// adds (text, image, value...) and its subviews. Hidden views are listed without their subviews.
// A status bar drawn over the screen is listed as "statusBar" with its frame.
nlohmann::json dumpTree(const Window& window);
nlohmann::json dumpView(const View& view);

}  // namespace ui
