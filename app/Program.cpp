/*
 * Defines the program-wide state the header declares, a function-local random generator shared by
 * Randomize and Random, a helper that clears a file's read-only bit, and a reset that returns
 * every variable to its start value.
 */
#include "app/Program.h"

#include "os/Files.h"
#include "os/Seam.h"

#include <chrono>
#include <random>

namespace app {

std::string ProgramDir;
std::array<std::atomic<std::uint8_t>, 11> Settings{};
std::array<std::string, LangTextCount> LangTexts;
vcl::TColor ControlColour = 0;
vcl::TColor TextColour = 0;
std::vector<std::uint8_t> ReadBuffer;
std::vector<std::uint8_t> ZeroBlock;
std::vector<std::uint8_t> PatternBlock;
std::string ImageExt;

void resetEX(const std::string& Path) {
    auto& files = os::get<os::Files>();
    auto attributes = files.attributes(Path);
    if (attributes && (*attributes & os::attr::ReadOnly))
        files.setAttributes(Path, *attributes & ~os::attr::ReadOnly);
}

namespace {
std::mt19937& generator() {
    // Created on first use with the default seed, so draws repeat run to run until Randomize
    // reseeds it.
    static std::mt19937 g;
    return g;
}
} // namespace

void Randomize() {
    // The clock's tick count is cut down to the generator's seed type.
    generator().seed(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
}

int Random(int range) {
    // The bounds are inclusive, hence the minus one: Random(6) draws 0 to 5.
    return std::uniform_int_distribution<int>(0, range - 1)(generator());
}

void resetProgramState() {
    ProgramDir.clear();
    for (auto& s : Settings)
        s = 0;
    for (auto& t : LangTexts)
        t.clear();
    ControlColour = TextColour = 0;
    ReadBuffer.clear();
    ZeroBlock.clear();
    PatternBlock.clear();
    ImageExt.clear();
}

} // namespace app
