// The audio page's handlers of the main window: each is the page logic's own (audio/AudioPage).
#include "audio/AudioPage.h"
#include "shell/Form1.h"

namespace shell {

// Each handler here forwards to the page object that audioPage returns, passing on only the
// arguments that page uses.
void TForm1::ComboBox1Change(vcl::TObject*) {
    audioPage().ComboBox1Change();
}
void TForm1::SpeedButton16Click(vcl::TObject*) {
    audioPage().SpeedButton16Click();
}
void TForm1::SpeedButton17Click(vcl::TObject*) {
    audioPage().SpeedButton17Click();
}
// The ripper reference is dropped; the page gets only the track number or, below, the percentage.
void TForm1::CDRIP1BeginTrack(audio::TCDRIP&, std::uint16_t TrackNum) {
    audioPage().CDRIP1BeginTrack(TrackNum);
}
void TForm1::CDRIP1Progress(audio::TCDRIP&, std::uint16_t PercentComplete) {
    audioPage().CDRIP1Progress(PercentComplete);
}
// Only the shift state reaches the page; the button and the coordinates are discarded.
void TForm1::CheckListBox1MouseDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState Shift, int, int) {
    audioPage().CheckListBox1MouseDown(Shift);
}
void TForm1::i1Click(vcl::TObject*) {
    audioPage().i1Click();
}
void TForm1::i2Click(vcl::TObject*) {
    audioPage().i2Click();
}

} // namespace shell
