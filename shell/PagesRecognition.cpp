// The marks the dispatcher leaves on the controls, read back: there is no variable of the page
// on show.
#include "shell/Form1.h"
#include "shell/Globals.h"
#include "shell/Pages.h"
#include "shell/Text.h"

namespace shell {

bool IsCopyFilesPage(const TForm1& form) {
    return titleIs(form, LangTexts[3]);
}
bool IsWholeMediumPage(const TForm1& form) {
    return titleIs(form, LangTexts[5]);
}
bool IsWelcomePage(const TForm1& form) {
    return titleIs(form, LangTexts[0]);
}
bool IsSecureDeletePage(const TForm1& form) {
    return form.SpeedButton12->width() == 140;
}
bool IsAudioPage(const TForm1& form) {
    return form.SpeedButton23->visible();
}

} // namespace shell
