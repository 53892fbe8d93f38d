/*
 * Builds the borderless tag dialog and moves one TagTable record between its controls and the
 * table. The constructor places the controls and wires their events. FormCreate, run as OnCreate,
 * applies the start-up's picture, colours, language captions and genre list, and reads the default
 * comment. FormShow copies the record chosen by CurrentTagTrack into the controls each time the
 * dialog opens. The OK button writes the controls back into that same record and marks it stored
 * with "TAG"; cancel closes without touching it.
 */
#include "audio/Id3Form.h"

#include "app/Program.h"
#include "audio/ID3Tag.h"
#include "lang/Index.h"
#include "os/Files.h"
#include "os/Seam.h"

namespace audio {

std::string DefaultComment;
vcl::TBitmap Id3Bitmap;
Tid3form* id3form = nullptr;

namespace {

// The same 255 limit as the record texts; BuildID3Block later keeps only each field's width, e.g.
// 30 bytes of a title.
constexpr std::size_t kTextLimit = 255;

std::string cut(const std::string& text) {
    return text.substr(0, kTextLimit);
}

// Each control is created with the form as its owner and given its position and size; this file
// deletes none of them.
template <class T> T* place(Tid3form* form, const char* name, int left, int top, int width, int height) {
    auto* control = new T(form, name);
    control->setBounds(left, top, width, height);
    return control;
}

// The configured comment, or nothing when the program folder has no such file.
std::string readDefaultComment() {
    // e.g. ProgramDir + "\\comment.ini".
    const std::string path = app::ProgramDir + "\\" + DefaultCommentFile;
    if (!os::get<os::Files>().fileExists(path)) return {};
    app::resetEX(path);
    os::TextReader in(path);
    // Only the first line counts: an empty file gives an empty comment, and a longer line is cut
    // to 255 characters.
    return cut(in.readLine().value_or(std::string()));
}

} // namespace

Tid3form::Tid3form(vcl::TComponent* owner) : vcl::TForm(owner, "id3form") {
    // Registers this object as the one dialog; the destructor clears the pointer only while it
    // still points here.
    id3form = this;
    setBorderStyle(vcl::bsNone);
    setClientSize(300, 220);
    setCaption(Id3FormTitle);
    SpeedButton1 = place<vcl::TSpeedButton>(this, "SpeedButton1", 10, 190, 100, 22);
    SpeedButton2 = place<vcl::TSpeedButton>(this, "SpeedButton2", 120, 190, 100, 22);
    for (auto* button : {SpeedButton1, SpeedButton2})
        button->setFlat(true);
    // Created in the order Tab walks them: artist, title, album, genre, year, comment.
    LabeledEdit1 = place<vcl::TLabeledEdit>(this, "LabeledEdit1", 10, 25, 160, 21);
    LabeledEdit2 = place<vcl::TLabeledEdit>(this, "LabeledEdit2", 10, 70, 160, 21);
    LabeledEdit3 = place<vcl::TLabeledEdit>(this, "LabeledEdit3", 10, 115, 160, 21);
    ComboBox1 = place<vcl::TComboBox>(this, "ComboBox1", 180, 115, 110, 21);
    ComboBox1->setStyle(vcl::csDropDown);
    SpinEdit1 = place<vcl::TSpinEdit>(this, "SpinEdit1", 180, 70, 110, 22);
    SpinEdit1->setLimits(0, 0);
    LabeledEdit4 = place<vcl::TLabeledEdit>(this, "LabeledEdit4", 10, 160, 279, 21);
    for (auto* edit : {LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4})
        edit->setLabelPosition(vcl::lpAbove);

    // The events are wired last, once every control they touch exists.
    SpeedButton1->OnClick = [this](vcl::TObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](vcl::TObject* s) { SpeedButton2Click(s); };
    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnPaint = [this](vcl::TObject* s) { FormPaint(s); };
    OnShow = [this](vcl::TObject* s) { FormShow(s); };
}

Tid3form::~Tid3form() {
    if (id3form == this) id3form = nullptr;
}

void Tid3form::FormCreate(vcl::TObject*) {
    static const char* const pictures[] = {"\\bits\\classic_id3back.bmp", "\\bits\\nature_id3back.bmp",
                                           "\\bits\\banana_id3back.bmp"};
    // Reset first, so a picture from an earlier creation does not remain when the setting selects
    // none.
    Id3Bitmap = vcl::TBitmap();
    // After the conversion to unsigned, the value of app::Settings[10] selects one of the three
    // pictures; any value outside 0 to 2 leaves the bitmap empty.
    if (const unsigned scheme = app::Settings[10]; scheme < std::size(pictures))
        Id3Bitmap.loadFromFile(app::ProgramDir + pictures[scheme]);

    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{ComboBox1, SpinEdit1, LabeledEdit1,
                                                                  LabeledEdit2, LabeledEdit3, LabeledEdit4})
        c->setColor(app::ControlColour);
    font().setColor(app::TextColour);

    SpeedButton1->setCaption(app::LangTexts[lang::TagOk]);
    SpeedButton2->setCaption(app::LangTexts[lang::TagCancel]);
    LabeledEdit1->setLabelCaption(app::LangTexts[lang::TagArtist]);
    LabeledEdit2->setLabelCaption(app::LangTexts[lang::TagTitle]);
    LabeledEdit3->setLabelCaption(app::LangTexts[lang::TagAlbum]);
    LabeledEdit4->setLabelCaption(app::LangTexts[lang::TagComment]);

    // "Blues", genre 0, is not offered: item k is genre number k + 1.
    std::vector<std::string> genres(GenreNames.begin() + 1, GenreNames.end());
    ComboBox1->setItems(std::move(genres));

    // Read once per creation, so later edits of the file take effect only at the next start.
    DefaultComment = readDefaultComment();
}

void Tid3form::FormPaint(vcl::TObject*) {
    canvas().draw(0, 0, Id3Bitmap);
    // The clear brush draws the labels over the picture without filling a background. The year and
    // genre boxes have no label of their own, so their captions are painted here, 15 and 18 pixels
    // above the boxes at tops 70 and 115.
    canvas().brush().style = vcl::bsClear;
    canvas().font() = font();
    canvas().textOut(180, 55, app::LangTexts[lang::TagYear]);
    canvas().textOut(180, 97, app::LangTexts[lang::TagGenre]);
}

void Tid3form::FormShow(vcl::TObject*) {
    // at() throws for an index above 99; with CurrentTagTrack 0 the dialog shows record 0.
    const TTagRecord& record = TagTable.at(CurrentTagTrack);
    LabeledEdit1->setText(record.Artist);
    LabeledEdit2->setText(record.Title);
    LabeledEdit3->setText(record.Album);
    // An empty comment shows the default text instead, so pressing OK stores that default in the
    // record.
    LabeledEdit4->setText(record.Comment.empty() ? DefaultComment : record.Comment);
    SpinEdit1->setText(record.Year);
    const auto& genres = ComboBox1->items();
    // GenreIndex is the item number; a value past the last item (146) leaves the box empty.
    ComboBox1->setText(record.GenreIndex < genres.size() ? genres[record.GenreIndex] : std::string());
}

void Tid3form::SpeedButton1Click(vcl::TObject*) {
    Close();
    // The values are written into the same record that FormShow displayed, each text cut to 255
    // characters.
    TTagRecord& record = TagTable.at(CurrentTagTrack);
    record.TagId = "TAG";
    record.Title = cut(LabeledEdit2->text());
    record.Artist = cut(LabeledEdit1->text());
    record.Album = cut(LabeledEdit3->text());
    record.Year = cut(SpinEdit1->text());
    record.Comment = cut(LabeledEdit4->text());
    // Text matching no item gives 0 and is stored like the first item, which BuildID3Block writes
    // as genre 1. e.g. "Jazz" is item 7 (GenreNames index 8), so 7 is stored and 8 is written.
    record.GenreIndex = static_cast<std::uint8_t>(FindGenreIndex());
}

void Tid3form::SpeedButton2Click(vcl::TObject*) {
    // Cancel only closes the dialog; the record keeps its previous contents.
    Close();
}

std::int32_t Tid3form::FindGenreIndex() const {
    // The match is exact, case included, against the list the box shows, which starts after
    // "Blues".
    return audio::FindGenreIndex(ComboBox1->items(), ComboBox1->text());
}

} // namespace audio
