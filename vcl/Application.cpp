/*
 * Holds the one application object. The constructor installs it as the global Application and
 * remembers the one before it; the destructor puts that one back only if nothing replaced this
 * one. Forms are the application's components of type TForm, and the first one created becomes the
 * main form. Run and ProcessMessages take turns between backend message processing, posted calls
 * and realising forms. Terminate only sets a flag and wakes the backend, so a waiting loop returns
 * and sees the flag.
 */
#include "vcl/Application.h"

#include "vcl/Dialogs.h"
#include "vcl/Help.h"
#include "vcl/Threads.h"

namespace vcl {

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr, "Application"), previous_(Application) {
    Application = this;
    setMainThread();
}

TApplication::~TApplication() {
    // Every form gets doDestroy before any component is deleted, so each form's destroy handler
    // runs while the other forms still exist.
    for (TForm* form : forms())
        form->doDestroy();
    destroyComponents();
    dropPostedCalls();
    // A later application that replaced this one stays installed.
    if (Application == this)
        Application = previous_;
}

std::vector<TForm*> TApplication::forms() const {
    std::vector<TForm*> result;
    for (TComponent* c : components())
        if (auto* form = dynamic_cast<TForm*>(c))
            result.push_back(form);
    return result;
}

void TApplication::formCreated(TForm* form) {
    if (!mainForm_)
        mainForm_ = form;
    form->doCreate();
}

void TApplication::setTitle(const std::string& title) {
    title_ = title;
    if (hasBackend())
        backend().applicationChanged();
}

void TApplication::setCursor(TCursor cursor) {
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    if (hasBackend())
        backend().applicationChanged();
}

void TApplication::setTaskbarButton(bool shown) {
    taskbarButton_ = shown;
    if (hasBackend())
        backend().applicationChanged();
}

void TApplication::realizeForms() {
    for (TForm* form : forms())
        if (form->realized())
            form->realize();
}

void TApplication::ProcessMessages() {
    backend().processMessages(false);
    runPostedCalls();
    realizeForms();
}

void TApplication::Run() {
    if (mainForm_ && showMainForm_)
        mainForm_->Show();
    // Because Terminate wakes the backend, the waiting processMessages returns and this check is
    // reached.
    while (!terminated_) {
        realizeForms();
        backend().processMessages(true);
        runPostedCalls();
    }
}

void TApplication::Terminate() {
    terminated_ = true;
    if (hasBackend())
        backend().wake();
}

void TApplication::Minimize() {
    minimized_ = true;
    backend().minimize();
}

void TApplication::Restore() {
    minimized_ = false;
    backend().restore();
}

os::WindowHandle TApplication::handle() { return backend().applicationWindow(); }

bool TApplication::HelpJump(const std::string& context) { return showHelp(helpFile_, context); }

bool TApplication::HelpShowFile() { return showHelp(helpFile_); }

void TApplication::ShowException(const std::exception& error) { MessageDlg(error.what(), mtError, {mbOK}); }

} // namespace vcl
