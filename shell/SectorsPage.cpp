// The sector page's and the secure-delete page's handlers of the main window: one call each into
// the copy engines.
#include "engines/Sectors.h"
#include "engines/Shred.h"
#include "shell/Form1.h"

namespace shell {

namespace {
engines::SectorPage sectorPage(TForm1& f) {
    return {f.DriveComboBox1, f.SpinEdit1, f.StringGrid1, f.SaveDialog1};
}
} // namespace

void TForm1::SpinEdit1Change(vcl::TObject*) {
    engines::ShowSectorAtNumber(sectorPage(*this));
}

void TForm1::SpeedButton28Click(vcl::TObject*) {
    engines::ShowFirstSector(sectorPage(*this));
}

void TForm1::StringGrid1SelectCell(vcl::TObject*, int ACol, int ARow, bool&) {
    engines::RememberSelectedCell(ACol, ARow);
}

void TForm1::StringGrid1KeyDown(vcl::TObject*, std::uint16_t&, vcl::TShiftState) {
    engines::CutSelectedCell(sectorPage(*this));
}

void TForm1::SpeedButton29Click(vcl::TObject*) {
    engines::SaveSectorToFile(sectorPage(*this));
}

void TForm1::SpeedButton30Click(vcl::TObject*) {
    engines::ShowDriveInformation(sectorPage(*this));
}

void TForm1::SpeedButton31Click(vcl::TObject*) {
    engines::WriteSectorBack(sectorPage(*this));
}

void TForm1::locking(vcl::TObject*) {
    engines::locking(*Edit2);
}

} // namespace shell
