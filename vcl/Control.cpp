/*
 * Model side of a control. Setters that see a new value call changed(Property), which adjusts the
 * control, tells the peer and runs the watchers. The handle methods check acceptsInput, then fire
 * handlers under runGuarded, which shows exceptions and reports whether the control survived. A
 * control owned by a form copies the form's font and registers with the form.
 */
#include "vcl/Control.h"

#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/Form.h"

namespace vcl {

// Tries the application's error box first, then the backend's message box. Failing both, it
// rethrows the exception being handled, or throws an Exception with the same text when none is
// active.
void showException(const std::exception& error) {
    if (Application)
        Application->ShowException(error);
    else if (hasBackend())
        backend().messageBox(error.what(), mtError, {mbOK});
    else if (auto current = std::current_exception())
        std::rethrow_exception(current); // nobody to show it to: let it pass on
    else
        throw Exception(error.what());
}

bool runGuarded(const TComponent& self, const std::function<void()>& call) {
    auto alive = self.lifetime();
    try {
        call();
    } catch (const std::exception& error) {
        showException(error);
    }
    // False when the call destroyed the component; callers must then not touch it.
    return !alive.expired();
}

TControl::TControl(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {
    form_ = dynamic_cast<TForm*>(owner);
    font_.onChange = [this] { fontChanged(); };
    if (form_) {
        // The flag keeps fontChanged from clearing parentFont_, because this font comes from the
        // form rather than from the user.
        applyingFormFont_ = true;
        font_ = form_->font();
        applyingFormFont_ = false;
        form_->adopt(this);
    }
}

TControl::TControl(FormTag, TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {
    // TForm's constructor makes the form its own form.
    font_.onChange = [this] { fontChanged(); };
}

TControl::~TControl() {
    // The peer goes first, so the backend half is gone before the control leaves its form.
    peer_.reset();
    if (form_ && static_cast<TControl*>(form_) != this)
        form_->forget(this);
}

void TControl::setBounds(int left, int top, int width, int height) {
    // Unchanged bounds return early, so the peer and watchers are not notified.
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    changed(Property::Bounds);
}

void TControl::setText(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    changed(Property::Text);
}

void TControl::setHint(const std::string& hint) {
    if (hint == hint_)
        return;
    hint_ = hint;
    changed(Property::Hint);
}

bool TControl::showHint() const {
    // The form reads its own setting. A control that follows its parent uses the form's setting;
    // otherwise it uses its own flag.
    if (static_cast<const TControl*>(form_) == this)
        return static_cast<const TForm*>(this)->formShowHint();
    if (parentShowHint_ && form_)
        return form_->formShowHint();
    return showHint_;
}

void TControl::setShowHint(bool show) {
    showHint_ = show;
    // Setting the flag directly stops the control from following the form.
    parentShowHint_ = false;
    changed(Property::Hint);
}

void TControl::setParentShowHint(bool parent) {
    parentShowHint_ = parent;
    changed(Property::Hint);
}

void TControl::setVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    changed(Property::Visible);
}

void TControl::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    changed(Property::Enabled);
}

void TControl::setParentFont(bool parent) {
    parentFont_ = parent;
    // Takes the form's current font again, but never for the form itself.
    if (parent && form_ && static_cast<TControl*>(form_) != this)
        setFormFont(form_->font());
}

void TControl::setFormFont(const TFont& font) {
    applyingFormFont_ = true;
    font_ = font;
    applyingFormFont_ = false;
}

void TControl::fontChanged() {
    // A font the user sets ends inheritance from the form.
    if (!applyingFormFont_)
        parentFont_ = false;
    changed(Property::Font);
    // Only the form itself passes the change on through fontOfFormChanged.
    if (static_cast<TControl*>(form_) == this)
        static_cast<TForm*>(this)->fontOfFormChanged();
}

void TControl::setColor(TColor color) {
    if (color == color_)
        return;
    color_ = color;
    changed(Property::Color);
}

TPoint TControl::clientToScreen(TPoint point) const {
    // The control's position is added, plus the form's position for a control on a form. For
    // example, (3, 4) on a control at (10, 20) on a form at (100, 50) gives (113, 74).
    TPoint at{left_ + point.X, top_ + point.Y};
    if (form_ && static_cast<const TControl*>(form_) != this) {
        at.X += form_->left();
        at.Y += form_->top();
    }
    return at;
}

bool TControl::acceptsInput() const {
    if (!enabled_ || !visible_)
        return false;
    // A form that is not shown yet still takes input, so tests need not show every dialog.
    return !form_ || static_cast<const TControl*>(form_) == this || form_->enabled();
}

bool TControl::guarded(const std::function<void()>& call) const { return runGuarded(*this, call); }

bool TControl::handleClick() {
    // Refused input still returns true, because the control is alive.
    if (!acceptsInput())
        return true;
    return guarded([&] { fire(*this, OnClick, this); });
}

bool TControl::handleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!acceptsInput())
        return true;
    return guarded([&] { fire(*this, OnMouseDown, this, button, shift, x, y); });
}

bool TControl::handleMouseMove(TShiftState shift, int x, int y) {
    if (!acceptsInput())
        return true;
    return guarded([&] { fire(*this, OnMouseMove, this, shift, x, y); });
}

bool TControl::handleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!acceptsInput())
        return true;
    return guarded([&] { fire(*this, OnMouseUp, this, button, shift, x, y); });
}

void TControl::realize() {
    if (!peer_ && hasBackend())
        peer_ = backend().createPeer(*this);
}

void TControl::changed(Property what) {
    adjust(what);
    if (peer_)
        peer_->changed(what);
    if (watchers_.empty())
        return;
    auto alive = lifetime();
    // Each watcher runs from a copy, so unwatching during the loop is harmless. The loop stops as
    // soon as a watcher has destroyed the control.
    auto watchers = watchers_; // a watcher may unwatch
    for (auto& [id, watcher] : watchers) {
        watcher(what);
        if (alive.expired())
            return;
    }
}

int TControl::watch(std::function<void(Property)> watcher) {
    // Ids only increase and are never reused, so unwatch removes exactly one watcher.
    int id = nextWatcher_++;
    watchers_.emplace_back(id, std::move(watcher));
    return id;
}

void TControl::unwatch(int id) {
    std::erase_if(watchers_, [id](const auto& w) { return w.first == id; });
}

} // namespace vcl
