// The program's two dialogs, created after the main window: the disk-test and folder dialog and
// the ID3 tag dialog. Their controls and handlers belong to the copy engines and the audio page.
#pragma once

#include "vcl/Form.h"

namespace shell {

class TForm2 : public vcl::TForm {
  public:
    explicit TForm2(vcl::TComponent* owner);
    ~TForm2() override;
};

class Tid3form : public vcl::TForm {
  public:
    explicit Tid3form(vcl::TComponent* owner);
    ~Tid3form() override;
};

extern TForm2* Form2;
extern Tid3form* id3form;

} // namespace shell
