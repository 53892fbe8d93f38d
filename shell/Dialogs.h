// The program's two dialogs, created after the main window: the disk-test and folder dialog and
// the ID3 tag dialog. Their controls and handlers belong to the copy engines and the audio page.
#pragma once

#include "engines/Form2.h"
#include "vcl/Form.h"

namespace shell {

class TForm1;
using engines::Form2;
using engines::TForm2;

// What the disk-test and folder dialog touches of the main window.
engines::Form2MainWindow form2Link(TForm1& form);

class Tid3form : public vcl::TForm {
  public:
    explicit Tid3form(vcl::TComponent* owner);
    ~Tid3form() override;
};

extern Tid3form* id3form;

} // namespace shell
