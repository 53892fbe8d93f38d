// norvane, the media manager: a program without a visible window whose icon in the
// notification area starts the main program, plainly or on its damaged-media page with the disk
// test, or ends the media manager. One instance runs at a time.
#pragma once

#include "os/Messages.h"
#include "os/Tray.h"
#include "vcl/Vcl.h"

#include <array>
#include <cstdint>
#include <string>

namespace manager {

// The directory of the system's files, without a trailing backslash.
extern std::string ProgramDir;
// The media manager's texts: line N of its language file is entry N (1 to 20); entry 0 is unused.
inline constexpr std::size_t LangTextCount = 20;
extern std::array<std::string, LangTextCount + 1> LangTexts;
// The registered message "Velmora 3 (media manager)", and the procedure ManagerWndProc replaced.
extern std::uint32_t ManagerMsg;
extern os::WindowProc OldWndProc;

// The administrator message, Windows-1250, lines separated by carriage returns.
extern const char* const AdminMessage;

// The message the icon sends its window for mouse events (WM_USER + 1).
inline constexpr std::uint32_t TrayCallbackMsg = 0x401;

class TForm1 : public vcl::TForm {
  public:
    explicit TForm1(vcl::TComponent* owner);
    ~TForm1() override;

    vcl::TPopupMenu* PopupMenu1 = nullptr; // no items until FormCreate adds them
    vcl::TMenuItem* StartItem = nullptr;
    vcl::TMenuItem* ExploreItem = nullptr;
    vcl::TMenuItem* CloseItem = nullptr;
    os::TrayIcon TrayIconData;

    void FormCreate(vcl::TObject* Sender);
    void FormDestroy(vcl::TObject* Sender);
    // The form's window-message handler, behind ManagerWndProc.
    os::MessageLong WndProc(os::WindowHandle Wnd, std::uint32_t Msg, os::MessageParam WParam,
                            os::MessageLong LParam);
    // Sees every message of the form's window first.
    os::MessageLong ManagerWndProc(os::WindowHandle Wnd, std::uint32_t Msg, os::MessageParam WParam,
                                   os::MessageLong LParam);
    void pustaj(vcl::TObject* Sender);  // start the main program
    void pustaj2(vcl::TObject* Sender); // start it on the damaged-media page with the disk test
    void zavri(vcl::TObject* Sender);   // end the media manager

    // True when the caller's access token holds the local Administrators group.
    static bool IsAdmin();
};

extern TForm1* Form1;

// The program start on the application object: the single instance, then the form and the
// message loop. Gives the exit code.
int StartManager();
// Its first part: false for a second instance (which has broadcast the media manager's
// message), true once the form is created.
bool CreateManager();

// The language file for the code in the second line of "settings.ini", compared as text: "0" to
// "5" name the main program's six languages (Slovak, Czech, English, Spanish, German, French);
// any other text takes the English file.
std::string languageFile(const std::string& code);

} // namespace manager
