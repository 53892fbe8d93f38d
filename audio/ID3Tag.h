// ID3 version 1.1 tags: the tag records of the track list, the genre names and the writer that
// appends a track's 128-byte tag to its MP3 file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace audio {

// One track's tag data. Texts are 8-bit characters in the system's code page, at most 255.
struct TTagRecord {
    std::string TagId; // "TAG" once the dialog has stored the record, empty before
    std::string Title;
    std::string Artist;
    std::string Album;
    std::string Year;
    std::string Comment;
    std::uint8_t GenreIndex = 0; // index in the dialog's genre list: genre number GenreIndex + 1
};

inline constexpr std::size_t TagTableSize = 99;
inline constexpr std::size_t GenreCount = 148;
inline constexpr std::size_t ID3BlockSize = 128;

// The records of the track list's lines 1 to 99 (index 0 is not used); kept for the whole run.
extern std::array<TTagRecord, TagTableSize + 1> TagTable;
// The record the tag dialog edits; 0 while no line has been chosen.
extern std::uint8_t CurrentTagTrack;

// The ID3v1 genres followed by the extended list; the index is the ID3 genre number.
extern const std::array<const char*, GenreCount> GenreNames;

// The last index of `items` whose text equals `text` exactly (case and all), or 0 when none does.
std::int32_t FindGenreIndex(const std::vector<std::string>& items, const std::string& text);

// The 128-byte tag of a record for track number `track`. A record never stored (no "TAG") is
// written as a stored record with every field empty would be: "TAG", no texts, the track
// number and genre number 1, so that the file still carries its track number.
std::array<std::uint8_t, ID3BlockSize> BuildID3Block(const TTagRecord& record, std::uint8_t track);

// Appends TagTable[track]'s tag to the existing file. Throws os::InOutError when the file is
// missing or the write fails.
void WriteID3Tag(const std::string& fileName, std::uint8_t track);

} // namespace audio
