// The marks the dispatcher leaves on the controls, read back: there is no variable of the page
// on show.
#include "lang/Index.h"
#include "shell/Form1.h"
#include "shell/Globals.h"
#include "shell/Pages.h"
#include "shell/Text.h"

namespace shell {

bool IsCopyFilesPage(const TForm1& form) {
    return titleIs(form, LangTexts[lang::MenuCopyFile]);
}
bool IsWholeMediumPage(const TForm1& form) {
    return titleIs(form, LangTexts[lang::MenuCopyMedium]);
}
bool IsWelcomePage(const TForm1& form) {
    return titleIs(form, LangTexts[lang::WelcomeTitle]);
}
bool IsSecureDeletePage(const TForm1& form) {
    return form.SpeedButton12->width() == 140;
}
bool IsAudioPage(const TForm1& form) {
    return form.SpeedButton23->visible();
}

} // namespace shell
