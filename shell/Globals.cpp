#include "shell/Globals.h"

namespace shell {

std::string ProgramDir;
std::array<std::atomic<std::uint8_t>, 11> Settings{};
std::array<std::string, LangTextCount> LangTexts;
std::uint32_t RestoreMsg = 0;
os::WindowProc OldWndProc;
vcl::TBitmap BackBitmap;
vcl::TColor ControlColour = 0;
vcl::TColor TextColour = 0;
std::vector<std::uint8_t> ReadBuffer;
std::vector<std::uint8_t> ZeroBlock;
std::vector<std::uint8_t> PatternBlock;
std::string ImageExt;
int DragStartX = 0, DragStartY = 0, MouseX = 0, MouseY = 0;

void resetGlobals() {
    ProgramDir.clear();
    for (auto& s : Settings)
        s = 0;
    for (auto& t : LangTexts)
        t.clear();
    RestoreMsg = 0;
    OldWndProc = nullptr;
    BackBitmap = vcl::TBitmap();
    ControlColour = TextColour = 0;
    ReadBuffer.clear();
    ZeroBlock.clear();
    PatternBlock.clear();
    ImageExt.clear();
    DragStartX = DragStartY = MouseX = MouseY = 0;
}

} // namespace shell

#include <chrono>
#include <random>

namespace shell {

namespace {
std::mt19937& generator() {
    static std::mt19937 g;
    return g;
}
} // namespace

void Randomize() {
    generator().seed(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
}

int Random(int range) {
    return std::uniform_int_distribution<int>(0, range - 1)(generator());
}

} // namespace shell
