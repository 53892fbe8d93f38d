// Secure deletion: a file overwritten three times with random bytes, flushed to the medium after
// each pass, then deleted. Runs on the main thread.
#pragma once

#include "vcl/StdCtrls.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace engines {

// The overwrite block: one pass writes it again and again over the file.
inline constexpr std::size_t ShredBlockSize = 4096;
// The largest file the shredder takes: its size is a signed 32-bit count.
inline constexpr std::uint64_t ShredLargestFile = 0x7FFFFFFF;

// How a shredding ended.
enum class ShredResult {
    Destroyed,   // overwritten three times and deleted
    NotOpened,   // could not be opened for exclusive use: untouched
    TooLarge,    // 2147483648 bytes or more: untouched
    NotInPlace,  // compressed, sparse or encrypted (or its attributes unknown): untouched
    NoRandom,    // the system's generator failed before a pass: possibly partly overwritten
    WriteFailed, // a write or a flush failed: partly overwritten, not deleted
    NotDeleted,  // overwritten three times, but the deletion failed
};

// Fills the block with fresh bytes from the system's cryptographic generator; false when it
// failed.
bool FillRandomBlock(std::uint8_t (&block)[ShredBlockSize]);

// True when the file system keeps a file's data where a write over it lands: not for a
// compressed, sparse or encrypted file, whose overwrite may go to new clusters and leave the old
// content on the medium.
bool OverwrittenInPlace(std::uint32_t attributes);

// Overwrites and deletes one file; its size stays as it was until it is deleted. A file that is
// not overwritten in place is refused before anything is written.
ShredResult ShredFile(const std::string& FileName);

// The page's button: checks the name in Edit2, shreds the file and tells the outcome; Edit2 is
// emptied only when the file was destroyed.
void locking(vcl::TEdit& Edit2);

} // namespace engines
