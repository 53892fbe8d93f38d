// The program's two dialogs, created after the main window: the disk-test and folder dialog and
// the ID3 tag dialog. Their controls and handlers belong to the copy engines and the audio page.
#pragma once

#include "audio/Id3Form.h"
#include "vcl/Form.h"

namespace shell {

class TForm2 : public vcl::TForm {
  public:
    explicit TForm2(vcl::TComponent* owner);
    ~TForm2() override;
};

// The tag dialog lives with the audio page.
using audio::id3form;
using audio::Tid3form;

extern TForm2* Form2;

} // namespace shell
