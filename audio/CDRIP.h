// The CD ripper component: reads the active drive's parameters and table of contents from
// CDRip.dll into a track list, switches drives, and rips a track into a file, encoded to MP3
// through a TLameCoder or as raw PCM.
#pragma once

#include "audio/CDRipLibrary.h"
#include "audio/LameCoder.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace audio {

using TOutputFormat = cdrip::OutputFormat;
using enum cdrip::OutputFormat;

enum TDriveType : std::uint8_t {
    GENERIC, TOSHIBA, TOSHIBANEW, IBM, NEC, DEC, IMS, KODAK, RICOH, HP,
    PHILIPS, PLASMON, GRUNDIGCDR100IPW, MITSUMICDR, PLEXTOR, SONY, YAMAHA, NRC, IMSCDD5, CUSTOMDRIVE,
};
enum TReadMethod : std::uint8_t { READMMC, READ10, READNEC, READSONY, READMMC2, READMMC3, READC1, READC2, READC3 };
enum TSetSpeed : std::uint8_t {
    SPEEDNONE, SPEEDMMC, SPEEDSONY, SPEEDYAMAHA, SPEEDTOSHIBA, SPEEDPHILIPS, SPEEDNEC,
};
enum TEndian : std::uint8_t { BIGENDIAN, LITTLEENDIAN };
enum TEnableMode : std::uint8_t { ENABLENONE, ENABLESTD };

class ECDRIPError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One track of the table of contents.
struct TTrack {
    std::int32_t TrackNumber = 0; // 1-based position in the table
    std::int32_t StartSector = 0;
    std::int32_t EndSector = 0;   // the next entry's start minus 1
    std::string TrackType;        // "Audio" or "Data"
};

// The track lines, each with the track it stands for; the list owns its tracks.
class TTrackList {
  public:
    void Add(std::string line, std::unique_ptr<TTrack> track);
    void Clear() { lines_.clear(); }
    std::size_t Count() const { return lines_.size(); }
    const std::string& Strings(std::size_t i) const { return lines_.at(i).text; }
    TTrack& Objects(std::size_t i) const { return *lines_.at(i).track; }

  private:
    struct Line {
        std::string text;
        std::unique_ptr<TTrack> track;
    };
    std::vector<Line> lines_;
};

// The drive table of the parameter record, copied at each parameter read; nothing copies it
// back. The enumerated values are kept as 32 bits and read back as their low byte.
class TDriveTableClass {
  public:
    TDriveType DriveType() const { return TDriveType(std::uint8_t(values_[0])); }
    void SetDriveType(TDriveType v) { values_[0] = v; }
    TReadMethod ReadMethod() const { return TReadMethod(std::uint8_t(values_[1])); }
    void SetReadMethod(TReadMethod v) { values_[1] = v; }
    // The drive's speed command.
    TSetSpeed SetSpeed() const { return TSetSpeed(std::uint8_t(values_[2])); }
    void SetSetSpeed(TSetSpeed v) { values_[2] = v; }
    TEndian Endian() const { return TEndian(std::uint8_t(values_[3])); }
    void SetEndian(TEndian v) { values_[3] = v; }
    TEnableMode EnableMode() const { return TEnableMode(std::uint8_t(values_[4])); }
    void SetEnableMode(TEnableMode v) { values_[4] = v; }
    std::int32_t Density() const { return std::int32_t(values_[5]); }
    void SetDensity(std::int32_t v) { values_[5] = std::uint32_t(v); }
    LameBool Atapi() const { return values_[6]; }
    void SetAtapi(LameBool v) { values_[6] = v; }

    // Copies the seven values from the record's drive table.
    void LoadFrom(const std::uint8_t* table);

  private:
    std::array<std::uint32_t, cdrip::params::kDriveTableValues> values_{};
};

// The number's decimal text, padded with "0" to two characters ("01", "12", "100").
std::string FormatTrackNumber(std::uint16_t number);

class TCDRIP {
  public:
    using TProcessTrackEvent = std::function<void(TCDRIP& sender, std::uint16_t TrackNum)>;
    using TProgressEvent = std::function<void(TCDRIP& sender, std::uint16_t PercentComplete)>;
    // The word written before each track number, asked at every table read.
    using TrackWordSource = std::function<std::string()>;
    // Runs the window messages waiting on the main thread, so that stop and progress stay live.
    using MessagePump = std::function<void()>;

    // Reads the library's version, parameters and table of contents. Throws ECDRIPError
    // "Initialization failure" when a call raises.
    explicit TCDRIP(CDRipLibrary& library, TrackWordSource trackWord = {}, MessagePump processMessages = {});
    TCDRIP(const TCDRIP&) = delete;
    TCDRIP& operator=(const TCDRIP&) = delete;

    TLameCoder* Coder() const { return coder_; }
    void SetCoder(TLameCoder* value);
    std::int32_t CDRomNum() const { return cdRomNum_; }
    // Switches the library's drive (the same value does nothing) and appends its tracks.
    void SetCDRomNum(std::int32_t value);
    const TDriveTableClass& DriveTable() const { return driveTable_; }
    TDriveTableClass& DriveTable() { return driveTable_; }
    TOutputFormat OutputFormat() const { return outputFormat_; }
    void SetOutputFormat(TOutputFormat value);
    bool JitterCorrect() const { return jitterCorrect_; }
    void SetJitterCorrect(bool value);
    bool Encode = false;
    bool WriteWAV = false;
    TProcessTrackEvent OnBeginTrack, OnEndTrack;
    TProgressEvent OnProgress;
    std::string Version;
    std::int32_t Speed = 0;

    TrackWordSource TrackWord;
    MessagePump ProcessMessages;

    TTrackList Tracks;
    std::int32_t TocEntryCount = 0;
    std::vector<std::string> JitterLog;
    std::int32_t JitterErrorCount = 0;
    bool Aborted = false;
    std::array<std::uint8_t, cdrip::params::kSize> CDRomParams{};

    // Appends the active drive's tracks to Tracks; a failed read leaves everything as it was.
    void ReadToc();
    // Points the coder's mode and sample rate at the output format.
    void UpdateCoder();
    // True when the library accepted CDRomParams; ECDRIPError "Error setting parameters" when
    // the call raises.
    bool ApplyParameters();
    // Rips line TrackNum (1-based) of Tracks into the file, firing OnBeginTrack and OnEndTrack.
    void RipTrack(std::int32_t TrackNum, const std::string& fileName);
    // Rips sectors start..end into the file. Returns without a file when the library refuses
    // to open the range; throws ECDRIPError for refused parameters ("Invalid CD-ROM
    // parameters"), a short write ("Write error") or an encoder that fails (below), and passes
    // on the file layer's errors; the file is completed whatever ended the rip.
    void RipSectors(std::int32_t start, std::int32_t end, const std::string& fileName);
    void StopRipping() { Aborted = true; }

    // The message when the encoder refuses to open its stream, a chunk or the flush.
    static constexpr const char* EncoderError = "Encoder error";

  private:
    class RipOutput;
    void ripChunks(RipOutput& out, std::int32_t bufBytes, bool encode);
    bool readParameters();
    bool encoding() const { return Encode && coder_ != nullptr; }

    CDRipLibrary& library_;
    TLameCoder* coder_ = nullptr;
    std::int32_t cdRomNum_ = 0;
    TDriveTableClass driveTable_;
    TOutputFormat outputFormat_ = STEREO44100;
    bool jitterCorrect_ = true;
};

} // namespace audio
