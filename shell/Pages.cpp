// The page dispatcher SpeedButton9Click: the click of the ten menu buttons, and the way other
// handlers open a page. It refuses the raw-sector pages on Windows 95/98/ME, sets the title,
// resets the work area and lays out the sender's page from the page table (PageTable.cpp).
#include "shell/Pages.h"

#include "disk/RawDiskAccess.h"
#include "lang/Index.h"
#include "shell/Form1.h"
#include "shell/Globals.h"
#include "shell/PageTable.h"

#include <string>

namespace shell {

void TForm1::SpeedButton9Click(vcl::TObject* Sender) {
    auto* button = dynamic_cast<vcl::TSpeedButton*>(Sender);
    if (!button) return;

    std::string family;
    disk::GetOSFamily(family);
    if (family == "9x" && (button == SpeedButton8 || button == SpeedButton7)) {
        vcl::MessageDlg(LangTexts[lang::RefusedOn9x], vcl::mtInformation, {vcl::mbOK});
        return;
    }

    Label2->setCaption(button->caption());
    Label1->setCaption(PageTitle(button->caption()));
    prisposob(Label1, 37, Label1->caption(), 12, 10);
    Label1->setAlignment(vcl::taLeftJustify);

    pages::Apply(*this, pages::ResetRows);
    Image3->OnClick = [this](vcl::TObject* s) { Image3Click(s); };
    CheckListBox1->OnMouseDown = nullptr;
    CheckListBox1->setPopupMenu(nullptr);
    DropFileTarget1->Revoke();

    const pages::Page* page = pages::PageOf(*this, button);
    if (!page) return;
    pages::Apply(*this, page->rows);
    for (pages::Binding bind : page->bindings)
        bind(*this);
    if (page->steps) page->steps(*this);
}

} // namespace shell
