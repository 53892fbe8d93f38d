#include "engines/Shred.h"

#include "app/Program.h"
#include "lang/Index.h"
#include "os/Files.h"
#include "os/Random.h"
#include "os/Seam.h"
#include "vcl/Dialogs.h"

#include <algorithm>
#include <memory>
#include <span>

namespace engines {

namespace {

// Three passes over the open file. The result is Destroyed when every pass was written whole
// and flushed to the medium.
ShredResult overwrite(os::File& file) {
    std::uint8_t block[ShredBlockSize];
    for (int pass = 0; pass < 3; ++pass) {
        if (!FillRandomBlock(block)) return ShredResult::NoRandom;
        const std::uint64_t size = file.size();
        file.seek(0);
        for (std::uint64_t done = 0; done < size;) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(ShredBlockSize, size - done));
            file.write(std::as_bytes(std::span(block, n)));
            done += n;
        }
        // Writes taken into the system's cache may still fail to reach the medium (one pulled
        // during the shred): the pass is done only once they are on it.
        if (!file.flush()) return ShredResult::WriteFailed;
    }
    return ShredResult::Destroyed;
}

} // namespace

bool OverwrittenInPlace(std::uint32_t attributes) {
    return (attributes & (os::attr::Compressed | os::attr::SparseFile | os::attr::Encrypted)) == 0;
}

bool FillRandomBlock(std::uint8_t (&block)[ShredBlockSize]) {
    return os::get<os::SystemRandom>().fill(std::as_writable_bytes(std::span(block)));
}

ShredResult ShredFile(const std::string& FileName) {
    auto& files = os::get<os::Files>();
    {
        std::unique_ptr<os::File> file;
        try {
            file = files.openExclusive(FileName);
        } catch (const os::InOutError&) {
            return ShredResult::NotOpened;
        }
        // Asked while the file is held exclusively, so its attributes cannot change before the
        // passes; attributes that cannot be read promise nothing about where the writes land.
        const auto attributes = files.attributes(FileName);
        if (!attributes || !OverwrittenInPlace(*attributes)) return ShredResult::NotInPlace;
        if (file->size() > ShredLargestFile) return ShredResult::TooLarge;
        try {
            if (auto result = overwrite(*file); result != ShredResult::Destroyed) return result;
        } catch (const os::InOutError&) {
            return ShredResult::WriteFailed;
        }
    }
    return files.deleteFile(FileName) ? ShredResult::Destroyed : ShredResult::NotDeleted;
}

void locking(vcl::TEdit& Edit2) {
    auto tell = [](int text) { vcl::MessageDlg(app::LangTexts[text], vcl::mtInformation, {vcl::mbOK}); };
    const std::string name = Edit2.text();
    if (name.empty()) return tell(lang::NoFileNamed);
    if (!os::get<os::Files>().fileExists(name)) return tell(lang::NoSuchFile);
    switch (ShredFile(name)) {
    case ShredResult::Destroyed:
        tell(lang::FileDestroyed);
        Edit2.setText("");
        break;
    case ShredResult::NotOpened:
        tell(lang::ShredOpenFailed);
        break;
    case ShredResult::TooLarge:
        tell(lang::ShredTooLarge);
        break;
    case ShredResult::NotInPlace:
        tell(lang::ShredNotInPlace);
        break;
    case ShredResult::NoRandom:
        tell(lang::ShredNoRandom);
        break;
    case ShredResult::WriteFailed:
        tell(lang::ShredWriteFailed);
        break;
    case ShredResult::NotDeleted:
        tell(lang::ShredDeleteFailed);
        break;
    }
}

} // namespace engines
