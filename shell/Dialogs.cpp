#include "shell/Dialogs.h"

namespace shell {

TForm2* Form2 = nullptr;
Tid3form* id3form = nullptr;

TForm2::TForm2(vcl::TComponent* owner) : vcl::TForm(owner, "Form2") {
    Form2 = this;
    setBorderStyle(vcl::bsDialog);
}

TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}

Tid3form::Tid3form(vcl::TComponent* owner) : vcl::TForm(owner, "id3form") {
    id3form = this;
    setBorderStyle(vcl::bsDialog);
}

Tid3form::~Tid3form() {
    if (id3form == this) id3form = nullptr;
}

} // namespace shell
