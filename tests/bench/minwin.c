/* minwin: the smallest Win32 program with a window like zorvik's (borderless, 500 x 330, centred,
 * painted once), the baseline of the start-up benchmark. */
#include <windows.h>

/* Every WM_PAINT fills only the part Windows asks for (ps.rcPaint) with light grey. WM_DESTROY
   posts WM_QUIT so that the loop in WinMain ends. Every other message goes to the default
   procedure. */
static LRESULT CALLBACK proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(wnd, &ps);
        /* The brush is made and deleted within each paint, so no GDI object is kept between
           paints. */
        HBRUSH brush = CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
        FillRect(dc, &ps.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(wnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command, int show) {
    (void)previous;
    (void)command;
    WNDCLASSA wc = {0};
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = "MinimalWindow";
    RegisterClassA(&wc);
    /* Centres the fixed 500 x 330 window on the primary screen; on a 1920 x 1080 screen that is x
       710, y 375. */
    int x = (GetSystemMetrics(SM_CXSCREEN) - 500) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - 330) / 2;
    HWND wnd = CreateWindowExA(0, "MinimalWindow", "Minimal window", WS_POPUP, x, y, 500, 330, NULL, NULL,
                               instance, NULL);
    ShowWindow(wnd, show);
    /* UpdateWindow sends WM_PAINT straight to proc, so the one paint is done before the message
       loop starts. */
    UpdateWindow(wnd);
    MSG msg;
    /* GetMessageA gives 0 for WM_QUIT and -1 on error, and the > 0 test ends the loop on both. */
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
