// The base of every control and of the form: place, size, caption, hint, visibility, enabled
// state, font, colour, popup menu and the mouse events. A setter changes the model and tells the
// peer which property changed; the backend reports input through the handle... methods, which
// are also what the headless tests call.
#pragma once

#include "vcl/Backend.h"
#include "vcl/Component.h"
#include "vcl/Font.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vcl {

class TForm;
class TPopupMenu;

// What a backend draws: one value per concrete class (derived classes of the program keep
// their base's kind).
enum class ControlKind {
    Form, Label, SpeedButton, Image, Edit, LabeledEdit, ComboBox, DriveComboBox, FilterComboBox,
    DirectoryListBox, DirectoryOutline, CheckListBox, StringGrid, SpinEdit, Gauge, ProgressBar, PCheck
};

class TControl : public TComponent {
  public:
    // `owner` is the form the control sits on (its parent); it owns and destroys the control.
    explicit TControl(TComponent* owner, std::string name = {});
    ~TControl() override;

    virtual ControlKind kind() const = 0;
    // The form the control sits on; a form is its own.
    TForm* form() const { return form_; }

    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void setLeft(int v) { setBounds(v, top_, width_, height_); }
    void setTop(int v) { setBounds(left_, v, width_, height_); }
    void setWidth(int v) { setBounds(left_, top_, v, height_); }
    void setHeight(int v) { setBounds(left_, top_, width_, v); }
    virtual void setBounds(int left, int top, int width, int height);

    // Caption and Text are one property, as in the class library.
    const std::string& caption() const {
        prepareContent();
        return text_;
    }
    void setCaption(const std::string& text) { setText(text); }
    const std::string& text() const {
        prepareContent();
        return text_;
    }
    virtual void setText(const std::string& text);

    const std::string& hint() const { return hint_; }
    void setHint(const std::string& hint);
    // Whether the hint shows: the control's own switch, or the form's while parentShowHint.
    bool showHint() const;
    void setShowHint(bool show); // also clears parentShowHint
    bool parentShowHint() const { return parentShowHint_; }
    void setParentShowHint(bool parent);

    bool visible() const { return visible_; }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // The font; changing it clears parentFont. A form's font change reaches every control whose
    // parentFont is still set.
    TFont& font() { return font_; }
    const TFont& font() const { return font_; }
    bool parentFont() const { return parentFont_; }
    void setParentFont(bool parent);
    TColor color() const { return color_; }
    void setColor(TColor color);

    TPopupMenu* popupMenu() const { return popupMenu_; }
    void setPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
    const std::string& helpKeyword() const { return helpKeyword_; }
    void setHelpKeyword(const std::string& keyword) { helpKeyword_ = keyword; }

    // The control's top left corner on the screen, and a point of it turned into screen
    // coordinates (for popups and drags).
    TPoint clientToScreen(TPoint point) const;

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // --- input, from the backend or a test ------------------------------------------------
    // Each fires the events in the order the user's action gives and reports a handler's error
    // in the framework's error box; a disabled or hidden control takes no input. Each returns
    // false when the control was destroyed by a handler, so the caller must not touch it again.
    virtual bool handleClick();
    virtual bool handleMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual bool handleMouseMove(TShiftState shift, int x, int y);
    virtual bool handleMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // Whether the control takes input now (enabled and visible, on a form that is enabled).
    bool acceptsInput() const;

    // --- the backend's side ---------------------------------------------------------------
    // Fills in content made only when it is first needed (a drive list's entries): the
    // readers of the text call it, and the backend when it makes the control's window.
    virtual void prepareContent() const {}
    ControlPeer* peer() const { return peer_.get(); }
    // Creates the peer when there is none (the form realises its controls).
    void realize();
    // Tells the peer and the watchers.
    void changed(Property what);
    // Called on the main thread after every change of the control; gives an id for unwatch.
    int watch(std::function<void(Property)> watcher);
    void unwatch(int id);

  protected:
    // The form a control adopts; forms pass themselves.
    struct FormTag {};
    TControl(FormTag, TComponent* owner, std::string name);
    // Runs a handler call, reporting its error; false when `this` died during it.
    bool guarded(const std::function<void()>& call) const;
    // Keeps derived state in step before the peer hears of a change (a label's auto size).
    virtual void adjust(Property) {}
    void setFormFont(const TFont& font); // from the form, while parentFont

  private:
    friend class TForm;
    void fontChanged();

    TForm* form_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string text_;
    std::string hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    bool visible_ = true;
    bool enabled_ = true;
    TFont font_;
    bool parentFont_ = true;
    bool applyingFormFont_ = false;
    TColor color_ = clBtnFace;
    TPopupMenu* popupMenu_ = nullptr;
    std::string helpKeyword_;
    std::unique_ptr<ControlPeer> peer_;
    std::vector<std::pair<int, std::function<void(Property)>>> watchers_;
    int nextWatcher_ = 1;
};

// Reports an error raised by a handler the way the framework's standard error box does.
void showException(const std::exception& error);
// Runs a handler call of `self`, reporting its error in the error box; false when `self` was
// destroyed during the call.
bool runGuarded(const TComponent& self, const std::function<void()>& call);

} // namespace vcl
