// Forms: the program's windows. A form owns its controls; the backend realises it (creates its
// window and its controls' windows) when it is first shown or its window is first asked for.
#pragma once

#include "vcl/Control.h"
#include "vcl/Graphics.h"

namespace vcl {

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
using enum TFormBorderStyle;
enum class TPosition { poDesigned, poScreenCenter };
using enum TPosition;
enum TCloseAction : int { caNone = 0, caHide = 1, caFree = 2, caMinimize = 3 };

class TForm : public TControl {
  public:
    explicit TForm(TComponent* owner, std::string name = {});
    ~TForm() override;
    ControlKind kind() const override { return ControlKind::Form; }

    TFormBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TFormBorderStyle style);
    // The client area; for a borderless form the same as its size.
    int clientWidth() const { return width(); }
    int clientHeight() const { return height(); }
    void setClientSize(int width, int height) { setBounds(left(), top(), width, height); }
    TPosition position() const { return position_; }
    void setPosition(TPosition position) { position_ = position; }

    // The form's own hint switch; controls with parentShowHint follow it.
    void setShowHint(bool show);
    bool formShowHint() const { return formShowHint_; }

    TCanvas& canvas() { return canvas_; }

    // Shows the form (centring it first when its position says so and it was never shown):
    // OnShow runs first, then the window comes up (and is activated).
    void Show();
    void Hide() { setVisible(false); }
    // Shows the form modally and gives its ModalResult (mrCancel when it was closed).
    int ShowModal();
    bool modal() const { return modal_; }
    int modalResult() const { return modalResult_; }
    void setModalResult(int result);
    // Closes the form: OnClose, then hides it (ends a modal run); closing the main form ends
    // the application.
    void Close();
    // Deletes the form once the current event has finished.
    void Release();

    // The form's window; realises the form when it has none yet.
    os::WindowHandle handle();
    bool realized() const { return realized_; }
    // Creates the peers of the form and of every control on it that has none yet.
    void realize();
    // Controls of the form in creation order.
    const std::vector<TControl*>& controls() const { return controls_; }
    // The control of that name on the form, or null.
    TControl* findControl(const std::string& name) const;

    // Runs the creation handler, reporting its error as the framework does; called by
    // TApplication::CreateForm after the constructor.
    void doCreate();
    // Runs the destruction handler once, while the whole form still exists; the application
    // runs it for its forms before deleting them, Release before deleting its form. A form
    // deleted directly does not run it.
    void doDestroy();

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnActivate;
    TNotifyEvent OnPaint;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;

    // --- input, from the backend or a test ------------------------------------------------
    // The backend asks for the form's drawing: the canvas is cleared and OnPaint runs.
    bool handlePaint();
    bool handleActivate();
    // The user asked to close the window (the system menu or Alt+F4).
    bool handleCloseRequest();
    // The user moved the form: the model takes the new place without telling the peer back.
    void handleMoved(int left, int top);

  private:
    friend class TControl;
    // OnShow, then the window; false when OnShow destroyed the form.
    bool appear();
    void adopt(TControl* control);
    void forget(TControl* control);
    void fontOfFormChanged();

    TFormBorderStyle borderStyle_ = bsSizeable;
    TPosition position_ = poDesigned;
    bool formShowHint_ = false;
    bool shownOnce_ = false;
    bool realized_ = false;
    bool modal_ = false;
    int modalResult_ = mrNone;
    bool destroyFired_ = false;
    TCanvas canvas_;
    std::vector<TControl*> controls_;
};

} // namespace vcl
