/*
 * Keeps a global pointer to the live id3form dialog, set when one is constructed and cleared only
 * when that same dialog is destroyed.
 */
#include "shell/Dialogs.h"

namespace shell {

Tid3form* id3form = nullptr;

Tid3form::Tid3form(vcl::TComponent* owner) : vcl::TForm(owner, "id3form") {
    id3form = this;
    setBorderStyle(vcl::bsDialog);
}

Tid3form::~Tid3form() {
    if (id3form == this) id3form = nullptr;
}

} // namespace shell
