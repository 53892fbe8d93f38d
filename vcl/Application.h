// The application: title, the forms, the program-wide cursor, minimise and restore, help file,
// the message loop. One instance, reachable as `Application` while it lives.
#pragma once

#include "vcl/Form.h"

#include <memory>
#include <string>
#include <vector>

namespace vcl {

class TApplication : public TComponent {
  public:
    // Installs itself as `Application` (putting the one before back when it goes); the thread
    // that creates it is the main thread.
    TApplication();
    ~TApplication() override;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    TCursor cursor() const { return cursor_; }
    void setCursor(TCursor cursor); // the cursor of the whole program
    const std::string& helpFile() const { return helpFile_; }
    void setHelpFile(const std::string& path) { helpFile_ = path; }
    bool showMainForm() const { return showMainForm_; }
    void setShowMainForm(bool show) { showMainForm_ = show; }
    bool minimized() const { return minimized_; }
    // Whether the application has a task-bar button; without one its window is a tool window.
    bool taskbarButton() const { return taskbarButton_; }
    void setTaskbarButton(bool shown);

    // Creates a form owned by the application, runs its creation handler; the first form created
    // becomes the main form. Gives the form.
    template <class F, class... Args> F* CreateForm(Args&&... args) {
        auto* form = new F(this, std::forward<Args>(args)...);
        formCreated(form);
        return form;
    }
    TForm* mainForm() const { return mainForm_; }

    // Shows the main form (unless showMainForm is off) and runs the message loop until
    // Terminate.
    void Run();
    void Terminate();
    bool terminated() const { return terminated_; }
    // Handles the messages waiting now, posted calls included, and returns.
    void ProcessMessages();
    // Realises the controls created on shown forms since the last call (the message pump does).
    void realizeForms();
    // Every form of the application, in creation order.
    std::vector<TForm*> forms() const;
    void Minimize();
    void Restore();
    // The application's own window (restore and foreground act on it).
    os::WindowHandle handle();

    // Opens the help file at a context string in our viewer; a missing file or topic gives an
    // error box naming them. False when nothing was shown.
    bool HelpJump(const std::string& context);
    // Opens a help file whole.
    bool HelpShowFile();

    // The framework's standard error box for an error a handler raised.
    void ShowException(const std::exception& error);

  private:
    void formCreated(TForm* form);

    std::string title_;
    TCursor cursor_ = crDefault;
    std::string helpFile_;
    bool showMainForm_ = true;
    bool minimized_ = false;
    bool taskbarButton_ = true;
    bool terminated_ = false;
    TForm* mainForm_ = nullptr;
    TApplication* previous_ = nullptr;
};

extern TApplication* Application;

} // namespace vcl
