// Our help viewer: the topics of a help file in a list on the left, the chosen topic's title and
// text on the right. One viewer window; opening another file or topic reuses it.
#include "vcl/win32/Win32.h"

#include "vcl/Help.h"

namespace vcl::win32 {
namespace {

// Shows a help document in a single top-level window: a list of topic titles on the left, a bold
// heading and a read-only multiline edit on the right. showHelpViewer builds the window and its
// three children the first time, then on every call stores the document in the global gViewer,
// refills the list and shows the asked topic. Picking a line in the list comes back through
// viewerProc's WM_COMMAND to showTopic, which sets the selection, heading, text and caption
// together. layout places the children from the client size on each WM_SIZE, and WM_DESTROY nulls
// the handles so the next call builds a new window.
constexpr int kListWidth = 190;
constexpr int kListId = 1;

// Handles of the window and its children plus the document shown; a null wnd is how showHelpViewer
// knows it must build the window.
struct Viewer {
    HWND wnd = nullptr, list = nullptr, heading = nullptr, text = nullptr;
    // The document whose topics fill the list; showTopic indexes it by list position, so list
    // lines and topics must stay in the same order.
    HelpDocument document;
};
Viewer gViewer;

constexpr int kHeadingHeight = 28;

// Joins the blocks, each followed by a blank line; the multiline edit needs CRLF pairs to break
// lines. List items get two spaces, a marker and a space in front. Example: a paragraph "A" and a
// list item "B" give "A", a blank line, then the indented marker and "B", then a blank line.
std::string topicText(const HelpTopic& topic) {
    std::string out;
    for (const HelpBlock& block : topic.blocks)
        out += (block.kind == HelpBlock::ListItem ? "  \x95 " : "") + block.text + "\r\n\r\n";
    return out;
}

void showTopic(std::size_t index) {
    // An out-of-range index leaves the previous topic shown. This includes LB_ERR from an empty
    // selection, which becomes a huge value once cast to size_t.
    if (index >= gViewer.document.topics.size()) return;
    const HelpTopic& topic = gViewer.document.topics[index];
    // Setting the selection from code sends no LBN_SELCHANGE, so this does not loop back through
    // viewerProc.
    SendMessageA(gViewer.list, LB_SETCURSEL, index, 0);
    SetWindowTextA(gViewer.heading, topic.title.c_str());
    SetWindowTextA(gViewer.text, topicText(topic).c_str());
    SetWindowTextA(gViewer.wnd, topic.title.c_str());
}

// Example with a 600x400 client area: the list is 190x392 at (4,4), the heading is at (200,6) and
// 396x24, and the text is at (198,32) and 398x364.
void layout() {
    RECT r;
    GetClientRect(gViewer.wnd, &r);
    MoveWindow(gViewer.list, 4, 4, kListWidth, r.bottom - 8, TRUE);
    MoveWindow(gViewer.heading, kListWidth + 10, 6, r.right - kListWidth - 14, kHeadingHeight - 4, TRUE);
    MoveWindow(gViewer.text, kListWidth + 8, 4 + kHeadingHeight, r.right - kListWidth - 12,
               r.bottom - 8 - kHeadingHeight, TRUE);
}

LRESULT CALLBACK viewerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SIZE:
        // WM_SIZE comes during CreateWindowExA, before the children exist; showHelpViewer calls
        // layout itself once they are made.
        if (gViewer.list) layout();
        return 0;
    case WM_COMMAND:
        // Only selection changes from the list are acted on; its LBS_NOTIFY style makes it send
        // them.
        if (LOWORD(wp) == kListId && HIWORD(wp) == LBN_SELCHANGE)
            showTopic(std::size_t(SendMessageA(gViewer.list, LB_GETCURSEL, 0, 0)));
        return 0;
    case WM_CTLCOLORSTATIC:
        // The heading is dark text over the button-face brush, which matches the window's class
        // background.
        if (reinterpret_cast<HWND>(lp) == gViewer.heading) {
            SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
            SetTextColor(reinterpret_cast<HDC>(wp), RGB(0x10, 0x20, 0x60));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        // The read-only text stays white like a page.
        SetBkColor(reinterpret_cast<HDC>(wp), RGB(255, 255, 255));
        // Every other static-colour request, here the read-only edit, gets the stock white brush,
        // which is never deleted.
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    case WM_DESTROY:
        // The class stays registered; only the handles are dropped, so the next call rebuilds the
        // window.
        gViewer.wnd = gViewer.list = gViewer.heading = gViewer.text = nullptr;
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

} // namespace

void showHelpViewer(const HelpDocument& document, std::size_t topic) {
    HINSTANCE inst = GetModuleHandleA(nullptr);
    if (!gViewer.wnd) {
        // The class is registered once per process, so a rebuild after the window was closed skips
        // registration.
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXA wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = viewerProc;
            wc.hInstance = inst;
            wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            wc.lpszClassName = "VclHelpViewer";
            RegisterClassExA(&wc);
            registered = true;
        }
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // Centres the window in the work area. Example: a work area of 0,0 to 1920,1040 puts a
        // 640x440 window at (640,300).
        const int w = 640, h = 440;
        gViewer.wnd = CreateWindowExA(0, "VclHelpViewer", "", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                      work.left + (work.right - work.left - w) / 2,
                                      work.top + (work.bottom - work.top - h) / 2, w, h, nullptr, nullptr,
                                      inst, nullptr);
        // The children start at zero size; layout at the end of this block gives them their
        // places.
        gViewer.heading = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0,
                                          0, 0, 0, gViewer.wnd, nullptr, inst, nullptr);
        // The list's control id kListId is what viewerProc matches in WM_COMMAND.
        gViewer.list =
            CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 0, 0,
                            0, gViewer.wnd, reinterpret_cast<HMENU>(kListId), inst, nullptr);
        gViewer.text = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                       WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 0,
                                       0, 0, gViewer.wnd, nullptr, inst, nullptr);
        // fontFor returns cached fonts that are kept for the life of the process, so nothing here
        // frees them.
        TFont face;
        face.setName("Tahoma");
        face.setSize(9);
        SendMessageA(gViewer.list, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(face)), FALSE);
        SendMessageA(gViewer.text, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(face)), FALSE);
        TFont title = face;
        title.setSize(12);
        title.setStyle({fsBold});
        SendMessageA(gViewer.heading, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(title)), FALSE);
        layout();
    }
    // This step runs for a new window and an existing one alike; the list is always rebuilt from
    // the new document.
    gViewer.document = document;
    SendMessageA(gViewer.list, LB_RESETCONTENT, 0, 0);
    for (const HelpTopic& t : document.topics)
        SendMessageA(gViewer.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.title.c_str()));
    // An out-of-range topic leaves the heading and text as they were, which is empty on a new
    // window.
    showTopic(topic);
    // A minimised viewer is restored rather than just shown.
    ShowWindow(gViewer.wnd, IsIconic(gViewer.wnd) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(gViewer.wnd);
}

} // namespace vcl::win32
