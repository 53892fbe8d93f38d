/*
 * Holds the per-track tag records and the genre names, and turns a record into the 128-byte block
 * that WriteID3Tag appends to the end of an MP3 file. The tag dialog fills TagTable entries and
 * maps its genre text back to a stored index through FindGenreIndex. WriteID3Tag later looks a
 * record up by track number, builds its block with BuildID3Block and writes it after the file's
 * last byte.
 */
#include "audio/ID3Tag.h"

#include "os/Files.h"
#include "os/Seam.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace audio {

std::array<TTagRecord, TagTableSize + 1> TagTable;
std::uint8_t CurrentTagTrack = 0;

const std::array<const char*, GenreCount> GenreNames = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop",
    "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game",
    "Sound Clip", "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative",
    "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial",
    "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40",
    "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave",
    "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
    "Rock & Roll", "Hard Rock",
    // 80 onwards: the extended list.
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic",
    "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock",
    "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera",
    "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam",
    "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet",
    "Punk Rock", "Drum Solo", "Acapella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House",
    "Hardcore", "Terror", "Indie", "BritPop", "Negerpunk", "Polsk Punk", "Beat", "Christian Gangsta Rap",
    "Heavy Metal", "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue",
    "Salsa", "Trash Metal", "Anime", "Jpop", "Synthpop",
};

std::int32_t FindGenreIndex(const std::vector<std::string>& items, const std::string& text) {
    // found is overwritten on every match, so the loop always runs to the end and the last equal
    // item wins; e.g. items {"A","B","A"} with text "A" give 2.
    std::int32_t found = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) found = std::int32_t(i);
    return found;
}

namespace {

// The text's first `width` bytes, zero bytes after a shorter one.
void putField(std::uint8_t* at, const std::string& text, std::size_t width) {
    // No terminator is written; bytes past a shorter text stay zero because BuildID3Block starts
    // from a zeroed block.
    std::memcpy(at, text.data(), std::min(width, text.size()));
}

} // namespace

std::array<std::uint8_t, ID3BlockSize> BuildID3Block(const TTagRecord& record, std::uint8_t track) {
    // The braces zero all 128 bytes, which supplies the padding of every short field.
    std::array<std::uint8_t, ID3BlockSize> block{};
    // Each field starts where the previous one ends: 3+30=33, 33+30=63, 63+30=93, 93+4=97,
    // 97+29=126, leaving 126 for the track and 127 for the genre.
    putField(block.data(), record.TagId.empty() ? std::string("TAG") : record.TagId, 3);
    putField(block.data() + 3, record.Title, 30);
    putField(block.data() + 33, record.Artist, 30);
    putField(block.data() + 63, record.Album, 30);
    putField(block.data() + 93, record.Year, 4);
    putField(block.data() + 97, record.Comment, 29);
    block[126] = track;
    // The dialog's list leaves out genre 0, so the stored index is one below the genre number;
    // e.g. index 0 ("Classic Rock") is written as 1.
    block[127] = std::uint8_t(record.GenreIndex + 1);
    return block;
}

void WriteID3Tag(const std::string& fileName, std::uint8_t track) {
    // at() throws std::out_of_range for a track above 99; track 0 selects the record that the
    // track list does not use.
    const auto block = BuildID3Block(TagTable.at(track), track);
    std::unique_ptr<os::File> file = os::get<os::Files>().open(fileName, os::Access::ReadWrite);
    // Seeking to the current size places the block after the last byte, so no existing data is
    // overwritten.
    file->seek(file->size());
    file->write(std::as_bytes(std::span(block)));
}

} // namespace audio
