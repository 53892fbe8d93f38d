// Input reaches only controls of a shown form: the fixtures show theirs first.
#pragma once

#include "vcl/Form.h"

inline vcl::TForm* shown(vcl::TForm* form) {
    form->Show();
    return form;
}
