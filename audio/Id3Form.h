// The tag dialog: edits the tag record of one line of the audio page's track list, the record
// TagTable[CurrentTagTrack]. Created once at the program's start; its captions, colours and
// picture are those of that start.
#pragma once

#include "vcl/Vcl.h"

#include <cstdint>
#include <string>

namespace audio {

// The text the comment box shows for a record whose comment is empty, at most 255 characters.
// It is ours to configure: the first line of DefaultCommentFile in the program folder, read when
// the dialog is created; no such file leaves it empty.
extern std::string DefaultComment;
inline constexpr const char* DefaultCommentFile = "comment.ini";

// The dialog's background picture, loaded once by its creation.
extern vcl::TBitmap Id3Bitmap;

// The dialog's window title: borderless, it shows nowhere, but names the window for the system.
inline constexpr const char* Id3FormTitle = "ID3";

class Tid3form : public vcl::TForm {
  public:
    explicit Tid3form(vcl::TComponent* owner);
    ~Tid3form() override;

    vcl::TSpeedButton* SpeedButton1 = nullptr; // OK
    vcl::TSpeedButton* SpeedButton2 = nullptr; // cancel
    vcl::TLabeledEdit* LabeledEdit1 = nullptr; // artist
    vcl::TLabeledEdit* LabeledEdit2 = nullptr; // title
    vcl::TLabeledEdit* LabeledEdit3 = nullptr; // album
    vcl::TComboBox* ComboBox1 = nullptr;       // genre: a listed name or free text
    vcl::TSpinEdit* SpinEdit1 = nullptr;       // year, without limits
    vcl::TLabeledEdit* LabeledEdit4 = nullptr; // comment

    void FormCreate(vcl::TObject* Sender);
    void FormPaint(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void SpeedButton1Click(vcl::TObject* Sender);
    void SpeedButton2Click(vcl::TObject* Sender);
    // The genre index of the genre box's text over the dialog's list (see audio::FindGenreIndex).
    std::int32_t FindGenreIndex() const;
};

// The one tag dialog, once the start-up has created it.
extern Tid3form* id3form;

} // namespace audio
