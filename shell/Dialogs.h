// The program's two dialogs, created after the main window: the disk-test and folder dialog and
// the ID3 tag dialog. Their controls and handlers belong to the copy engines and the audio page.
#pragma once

#include "audio/Id3Form.h"
#include "engines/Form2.h"
#include "vcl/Form.h"

namespace shell {

class TForm1;

// The disk-test and folder dialog lives with the copy engines.
using engines::Form2;
using engines::TForm2;

// What the disk-test and folder dialog touches of the main window.
engines::Form2MainWindow form2Link(TForm1& form);

// The tag dialog lives with the audio page.
using audio::id3form;
using audio::Tid3form;

} // namespace shell
