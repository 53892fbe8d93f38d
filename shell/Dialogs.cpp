#include "shell/Dialogs.h"

namespace shell {

TForm2* Form2 = nullptr;

TForm2::TForm2(vcl::TComponent* owner) : vcl::TForm(owner, "Form2") {
    Form2 = this;
    setBorderStyle(vcl::bsDialog);
}

TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}

} // namespace shell
