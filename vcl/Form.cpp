#include "vcl/Form.h"

#include "vcl/Application.h"
#include "vcl/Threads.h"

#include <algorithm>

namespace vcl {

TForm::TForm(TComponent* owner, std::string name) : TControl(FormTag{}, owner, std::move(name)) {
    form_ = this;
    visible_ = false;
    width_ = 320;
    height_ = 240;
}

TForm::~TForm() {
    // The controls refer to their form while they go.
    destroyComponents();
    peer_.reset();
}

void TForm::adopt(TControl* control) {
    controls_.push_back(control);
}

void TForm::forget(TControl* control) { std::erase(controls_, control); }

TControl* TForm::findControl(const std::string& name) const {
    auto it = std::find_if(controls_.begin(), controls_.end(), [&](const TControl* c) { return c->name() == name; });
    return it == controls_.end() ? nullptr : *it;
}

void TForm::fontOfFormChanged() {
    for (TControl* control : controls_)
        if (control->parentFont())
            control->setFormFont(font());
}

void TForm::setBorderStyle(TFormBorderStyle style) {
    if (style == borderStyle_)
        return;
    borderStyle_ = style;
    changed(Property::Layout);
}

void TForm::setShowHint(bool show) {
    if (show == formShowHint_)
        return;
    formShowHint_ = show;
    changed(Property::Hint);
    for (TControl* control : controls_)
        if (control->parentShowHint())
            control->changed(Property::Hint);
}

void TForm::realize() {
    realized_ = true;
    TControl::realize();
    for (size_t i = 0; i < controls_.size(); ++i)
        controls_[i]->realize();
}

os::WindowHandle TForm::handle() {
    if (!realized_)
        realize();
    return peer() ? peer()->window() : 0;
}

bool TForm::appear() {
    // As in the class library, the form counts as visible while OnShow runs, but its window comes
    // up only after it: what OnShow sets up is there at the first paint, nothing of the last
    // showing is seen, and what OnShow asks or waits for has no half-made window under it. The
    // window's activation follows its coming up. An error of OnShow is reported as a click's is.
    visible_ = true;
    if (!guarded([&] { fire(*this, OnShow, this); }))
        return false;
    if (visible_)
        changed(Property::Visible);
    return true;
}

void TForm::Show() {
    realize();
    shownOnce_ = true;
    if (visible())
        return;
    appear();
}

int TForm::ShowModal() {
    realize();
    auto alive = lifetime();
    modal_ = true;
    modalResult_ = mrNone;
    shownOnce_ = true;
    if (!appear())
        return mrCancel;
    if (modalResult_ == mrNone && visible())
        backend().runModal(*this);
    if (alive.expired())
        return mrCancel;
    modal_ = false;
    setVisible(false);
    return modalResult_ == mrNone ? mrCancel : modalResult_;
}

// A modal run waits for the next message: a result set or a close made while a message sent
// from another program is answered would otherwise end it only at the next posted one.
void TForm::setModalResult(int result) {
    modalResult_ = result;
    if (modal_ && hasBackend())
        backend().wake();
}

void TForm::Close() {
    int action = caHide;
    auto alive = lifetime();
    fire(*this, OnClose, this, action);
    if (alive.expired() || action == caNone)
        return;
    if (modal_) {
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        setVisible(false);
        if (hasBackend())
            backend().wake();
        return;
    }
    if (Application && Application->mainForm() == this) {
        Application->Terminate();
        return;
    }
    if (action == caMinimize) {
        if (Application)
            Application->Minimize();
        return;
    }
    setVisible(false);
    if (action == caFree)
        Release();
}

void TForm::Release() {
    auto alive = lifetime();
    Queue([this, alive] {
        if (alive.expired())
            return;
        doDestroy();
        delete this;
    });
}

void TForm::doCreate() {
    guarded([&] { fire(*this, OnCreate, this); });
}

void TForm::doDestroy() {
    if (destroyFired_)
        return;
    destroyFired_ = true;
    guarded([&] { fire(*this, OnDestroy, this); });
}

bool TForm::handlePaint() {
    canvas_.clear();
    return guarded([&] { fire(*this, OnPaint, this); });
}

bool TForm::handleActivate() {
    return guarded([&] { fire(*this, OnActivate, this); });
}

bool TForm::handleCloseRequest() {
    return guarded([&] { Close(); });
}

void TForm::handleMoved(int left, int top) {
    left_ = left;
    top_ = top;
}

} // namespace vcl
