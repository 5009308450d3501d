#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/geometry.h"
#include "platform/ui/color.h"

typedef struct _cairo cairo_t;

namespace ui {

using core::EdgeInsets;
using core::Point;
using core::Rect;
using core::Size;

class GestureRecognizer;
class Window;
struct ViewAnimationState;

// A rectangle in a tree of views. Views are held by std::shared_ptr: a superview owns its
// subviews, a subview knows its superview without owning it. Composite views may add subviews
// in their constructors. Create them with std::make_shared:
//   auto v = std::make_shared<ui::View>(ui::Rect(0, 0, 100, 50));
//
// Geometry follows the usual model: `center` (in the superview), `bounds` (own coordinates; its
// origin is the scroll offset) and a rotation about the centre. `frame()` is the box around the
// rotated bounds in the superview; `setFrame` sets centre and size and leaves the rotation.
// Every setter takes effect at once; inside ui::animate() the changes of frame, alpha and rotation
// are also recorded so that drawing can move from the old to the new values.
class View : public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Class name for the tree dump ("View", "Button", ...).
    virtual std::string className() const { return "View"; }

    // ---- geometry
    Rect frame() const;
    void setFrame(Rect frame);
    Rect bounds() const { return {boundsOrigin_, boundsSize_}; }
    void setBounds(Rect bounds);
    Point center() const { return center_; }
    void setCenter(Point c);
    // Rotation about the centre in radians (positive turns clockwise on screen). Replaces the
    // previous rotation; 0 is the identity.
    double rotation() const { return rotation_; }
    void setRotation(double radians);
    // Covers `area` drawn turned by `rotation` about its centre: a quarter turn (either way) swaps
    // the width and height of the bounds. A turned screen and what it presents are placed so.
    void setTurnedFrame(Rect area, double rotation);

    // ---- appearance
    double alpha() const { return alpha_; }
    void setAlpha(double a);
    bool isHidden() const { return hidden_; }
    void setHidden(bool h) { hidden_ = h; }
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color c) { backgroundColor_ = c; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { cornerRadius_ = r; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { borderWidth_ = w; }
    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color c) { borderColor_ = c; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool c) { clipsToBounds_ = c; }

    // ---- identity
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    // The name the application gives the view (its member name, e.g. "uiButtonRec"); used by
    // scripts and the tree dump.
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string id) { identifier_ = std::move(id); }

    // Plain views take touches; image views and labels do not unless switched on.
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool e) { userInteractionEnabled_ = e; }

    // ---- tree
    std::shared_ptr<View> superview() const { return superview_ ? superview_->weak_from_this().lock() : nullptr; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Adds on top of the other subviews; a view that has another superview moves here.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View& sibling);
    // Harmless on a view without superview.
    void removeFromSuperview();
    void bringSubviewToFront(const View& view);
    void sendSubviewToBack(const View& view);
    bool isDescendantOf(const View& ancestor) const;  // true for the view itself
    // Depth first, this view included.
    std::shared_ptr<View> viewWithTag(int tag);
    std::shared_ptr<View> findByIdentifier(const std::string& id);
    std::shared_ptr<View> self() { return shared_from_this(); }

    // The window whose root view is an ancestor; nullptr when not on screen.
    Window* window() const;
    // In a window, not hidden, alpha >= 0.01, and so are all its ancestors.
    bool isVisibleOnScreen() const;

    // ---- coordinates. `nullptr` stands for the root of the tree (the window's points).
    Point convertPointTo(Point p, const View* to) const;
    Point convertPointFrom(Point p, const View* from) const;
    // The box around the converted corners.
    Rect convertRectTo(Rect r, const View* to) const;
    Point pointFromSuperview(Point p) const;
    Point pointToSuperview(Point p) const;

    // ---- touches
    // Deepest view at `p` (own coordinates) that takes touches: hidden views, views with alpha
    // below 0.01 and views with touches off answer nullptr with their subtrees; subviews are
    // tried front to back. pointInside decides the view's own area (its bounds).
    virtual std::shared_ptr<View> hitTest(Point p);
    virtual bool pointInside(Point p) const;

    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // ---- drawing
    // Custom content, drawn after the background and before the subviews. `cr` is in the view's
    // own coordinates (bounds), already clipped when clipsToBounds is set.
    virtual void draw(cairo_t* cr, Rect bounds);
    // Called when the bounds size changes; composite views place their parts here.
    virtual void layoutSubviews() {}

    // ---- redrawing. The window redraws only the areas that changed. It notices changes of
    // geometry, appearance and the tree itself; what draw() shows beyond that is announced with
    // setNeedsDisplay(), or folded into contentKey() by subclasses with public state.
    void setNeedsDisplay() { ++displayVersion_; }
    // Changes whenever draw() would draw something else.
    virtual std::uint64_t contentKey() const { return displayVersion_; }
    // A picture that changes by itself (a camera's live picture): a key that changes with it.
    // The window redraws such a view alone between layers it keeps of what lies below and above.
    virtual std::optional<std::uint64_t> liveContentKey() const { return std::nullopt; }
    // Unique for the life of the program (addresses are reused).
    std::uint64_t serial() const { return serial_; }

    // Adds class-specific fields (text, image name...) to the tree dump entry.
    virtual void describe(nlohmann::json& out) const;

    // ---- values being shown while an animation runs (equal to the model values otherwise)
    Point presentationCenter() const;
    Size presentationSize() const;
    double presentationRotation() const;
    double presentationAlpha() const;
    bool isAnimating() const;

private:
    friend class Window;
    friend struct AnimationRegistry;
    void detachFromSuperview();
    void recordAnimatedChange(int property);

    Point center_;
    Point boundsOrigin_;
    Size boundsSize_;
    double rotation_ = 0;
    double alpha_ = 1;
    bool hidden_ = false;
    Color backgroundColor_ = Color::clear();
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    bool clipsToBounds_ = false;
    int tag_ = 0;
    std::string identifier_;
    std::uint64_t serial_;
    std::uint64_t displayVersion_ = 0;

protected:
    bool userInteractionEnabled_ = true;

private:
    // Not owning: a view clears this in its subviews when it goes, so it never dangles. (A weak
    // pointer would not work for subviews added in a constructor, before the view is shared.)
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    Window* window_ = nullptr;  // set on a window's root view only
    std::unique_ptr<ViewAnimationState> animation_;
};

// Folds `value` into a content key.
constexpr std::uint64_t mixKey(std::uint64_t key, std::uint64_t value) {
    return (key ^ value) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL;
}
inline std::uint64_t mixNumber(std::uint64_t key, double value) {
    return mixKey(key, std::bit_cast<std::uint64_t>(value));
}
inline std::uint64_t mixColor(std::uint64_t key, Color c) {
    return mixNumber(mixNumber(mixNumber(mixNumber(key, c.r), c.g), c.b), c.a);
}

}  // namespace ui
