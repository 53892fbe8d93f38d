// Copy benchmark: the single-file worker itself (the program's own block loop over the Win32
// file adapter) copying one file, headless, with the block size given; prints the seconds it
// took and the process's peak working set.
//
//   copybench.exe SOURCE TARGET BLOCKSIZE
#include <windows.h>
#include <psapi.h>

#include "app/Program.h"
#include "engines/CopyJob.h"
#include "engines/CopyJobs.h"
#include "lang/Index.h"
#include "os/Files.h"
#include "os/Seam.h"
#include "os/win32/Install.h"
#include "vcl/Application.h"
#include "vcl/ExtCtrls.h"
#include "vcl/FileCtrls.h"
#include "vcl/Form.h"
#include "vcl/Gauges.h"
#include "vcl/Lists.h"
#include "vcl/PCheck.h"
#include "vcl/StdCtrls.h"
#include "vcl/headless/Headless.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Exit codes are 2 for wrong arguments and 1 when the copy falls short. Otherwise it prints the
// seconds and the peak working set and returns 0.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: copybench SOURCE TARGET BLOCKSIZE\n");
        return 2;
    }
    os::win32::installAll();
    vcl::headless::HeadlessBackend backend;
    vcl::TApplication application;
    vcl::TForm form(nullptr, "Bench");

    // strtoul gives 0 for text that is not a number, which leaves all three buffers empty.
    const std::size_t block = std::strtoul(argv[3], nullptr, 10);
    app::ReadBuffer.assign(block, 0);
    app::ZeroBlock.assign(block, 0);
    app::PatternBlock.assign(block, 0);
    app::LangTexts[lang::Pause] = "Pause";

    // The job window is wired to controls on one headless form. Menu locking does nothing here,
    // and the whole-medium page always reads as hidden.
    engines::JobWindow w;
    w.start = new vcl::TSpeedButton(&form, "SpeedButton13");
    w.pause = new vcl::TSpeedButton(&form, "SpeedButton14");
    w.move = new vcl::TPCheck(&form, "CheckBox1");
    w.idle = new vcl::TPCheck(&form, "CheckBox2");
    w.summary = new vcl::TPCheck(&form, "CheckBox3");
    w.powerOff = new vcl::TPCheck(&form, "checkbox6");
    w.gauge = new vcl::TGauge(&form, "Gauge1");
    w.sizeLine = new vcl::TLabel(&form, "Label4");
    w.source = new vcl::TEdit(&form, "Edit1");
    w.target = new vcl::TEdit(&form, "Edit2");
    w.files = new vcl::TCheckListBox(&form, "CheckListBox1");
    w.watcher = new vcl::TTimer(&form, "Timer2");
    w.menuButton = new vcl::TSpeedButton(&form, "SpeedButton4");
    w.lockMenu = [] {};
    w.unlockMenu = [] {};
    w.wholeMediumPageShown = [] { return false; };
    // The button starts in the state of a job already running: start disabled, pause enabled with
    // the caption set above.
    w.pause->setCaption("Pause");
    w.start->setEnabled(false);
    w.pause->setEnabled(true);
    engines::CopyJobs jobs(w);

    // The source is opened once only to learn its size; the job's length field takes that size as
    // 32 bits.
    std::uint64_t size = os::get<os::Files>().open(argv[1], os::Access::Read)->size();
    engines::CopyJob = {argv[1], argv[2], 0, static_cast<std::uint32_t>(size), 0, 0};
    // The target is created before the clock starts, so the timed span covers only Execute.
    os::get<os::Files>().create(argv[2]);

    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    engines::KopirovanieEex(jobs, engines::CopyJob, engines::MediumOfSource(argv[1])).Execute();
    QueryPerformanceCounter(&end);

    PROCESS_MEMORY_COUNTERS memory{};
    // GetProcessMemoryInfo needs cb set to the structure's size.
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf("%.3f %llu\n", static_cast<double>(end.QuadPart - begin.QuadPart) / frequency.QuadPart,
                static_cast<unsigned long long>(memory.PeakWorkingSetSize));
    // Success means the job's position reached the source size, so a copy that stops early returns
    // 1.
    return engines::CopyJob.Position >= size ? 0 : 1;
}
