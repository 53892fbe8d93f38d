// The MP3 encoder component: holds the encoder settings and drives one stream of the LAME
// encoder library (LAME_ENC.DLL) at a time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace audio {

// A boolean as the encoder library keeps it: 0 is false, anything else true.
using LameBool = std::uint32_t;
inline constexpr LameBool LameTrue = 0xFFFFFFFFu;

enum MPEG_QUALITY : std::uint32_t { NORMAL_QUALITY = 0, LOW_QUALITY, HIGH_QUALITY, VOICE_QUALITY };

// The channel mode, numbered as the encoder numbers it.
enum TLameMode : std::uint32_t { STEREO = 0, JSTEREO, DUALCHANNEL, MONO };

// The encoder's handle of an open stream.
using HBE_STREAM = void*;

inline constexpr std::size_t EncoderConfigSize = 331;
inline constexpr std::size_t LameVersionSize = 268;

// The library's configuration record (LAME kind, structure version 1): 331 bytes, packed,
// little-endian.
struct TEncoderConfig {
    std::array<std::uint8_t, EncoderConfigSize> bytes{};

    // Field offsets of the record.
    enum Offset : std::size_t {
        Kind = 0,
        StructVersion = 4,
        StructSize = 8,
        InputRate = 12,
        ResampleRate = 16,
        ModeField = 20,
        BitrateField = 24,
        MaxBitrateField = 28,
        Preset = 32,
        MpegVersion = 36,
        PsyModel = 40,
        Emphasis = 44,
        PrivateBit = 48,
        CrcBit = 52,
        CopyrightBit = 56,
        OriginalBit = 60,
        VbrHeader = 64,
        VbrOn = 68,
        VbrQualityField = 72,
        Reserved = 76, // 255 bytes to the end, zero
    };

    std::uint32_t get(Offset at) const;
    void set(Offset at, std::uint32_t value);
};

// The five calls of the encoder library. The program binds the real library
// (bindLameEncoder below); tests put a recording stand-in in its place.
class LameLibrary {
  public:
    virtual ~LameLibrary() = default;
    // Fills the version record (at least LameVersionSize bytes).
    virtual void beVersion(std::uint8_t* version) = 0;
    // Opens a stream for the record; writes the samples per chunk, the output buffer size
    // and the stream handle. 0 on success.
    virtual std::uint32_t beInitStream(std::uint8_t* config, std::uint32_t* samplesPerChunk,
                                       std::uint32_t* mp3BufferSize, HBE_STREAM* stream) = 0;
    // Encodes `samples` 16-bit samples; *outCount receives the MP3 bytes written. 0 on success.
    virtual std::uint32_t beEncodeChunk(HBE_STREAM stream, std::uint32_t samples, const std::int16_t* pcm,
                                        std::uint8_t* output, std::uint32_t* outCount) = 0;
    // Writes the stream's last bytes. 0 on success.
    virtual std::uint32_t beDeinitStream(HBE_STREAM stream, std::uint8_t* output,
                                         std::uint32_t* outCount) = 0;
    // Ends the stream. With a VBR header asked for, the library keeps the stream's totals
    // for beWriteVBRHeader.
    virtual std::uint32_t beCloseStream(HBE_STREAM stream) = 0;
    // Fills the header frame at the start of the closed MP3 file with the totals of the last
    // stream closed with a VBR header asked for, and frees that stream. 0 on success.
    virtual std::uint32_t beWriteVBRHeader(const char* mp3FileName) = 0;
};

// The library file the program binds when it starts.
inline constexpr const char* LameLibraryName = "LAME_ENC.DLL";

// Loads LAME_ENC.DLL through the os seam (os::DynamicLibraryLoader) and binds its calls.
// nullptr when the library cannot be loaded or lacks one of them; the program does not start
// then.
std::unique_ptr<LameLibrary> bindLameEncoder();

// The encoder library's version record.
class TLameVersion {
  public:
    // Reads the record from the library (beVersion).
    explicit TLameVersion(LameLibrary& library);
    void Assign(const TLameVersion& source) { record_ = source.record_; }

    std::uint8_t DLLMajorVersion() const { return record_[0]; }
    std::uint8_t DLLMinorVersion() const { return record_[1]; }
    std::uint8_t MajorVersion() const { return record_[2]; }
    std::uint8_t MinorVersion() const { return record_[3]; }

  private:
    std::array<std::uint8_t, LameVersionSize> record_{};
};

class TLameCoder {
  public:
    using TNotifyEvent = std::function<void(TLameCoder& sender)>;
    using TProcessFileEvent =
        std::function<void(TLameCoder& sender, std::uint16_t Num, const std::string& FileName)>;
    using TProgressEvent = std::function<void(TLameCoder& sender, std::uint16_t PercentComplete)>;

    // Defaults: 44100 Hz, 128 kbit/s, maximum 320, normal quality, stereo, CRC on, VBR off,
    // VBR quality 4, DefaultExt ".mp3". Reads the library's version.
    explicit TLameCoder(LameLibrary& library);
    TLameCoder(const TLameCoder&) = delete;
    TLameCoder& operator=(const TLameCoder&) = delete;

    // Copies the encoder settings (not the file lists, names or events).
    void Assign(const TLameCoder& source);

    std::uint32_t SampleRate() const { return sampleRate_; }
    void SetSampleRate(std::uint32_t value) { sampleRate_ = value; }
    std::uint32_t Bitrate() const { return bitrate_; }
    void SetBitrate(std::uint32_t value) { bitrate_ = value; }
    std::uint32_t MaxBitrate() const { return maxBitrate_; }
    void SetMaxBitrate(std::uint32_t value) { maxBitrate_ = value; }
    MPEG_QUALITY Quality() const { return quality_; }
    void SetQuality(MPEG_QUALITY value) { quality_ = value; }
    LameBool Private() const { return private_; }
    void SetPrivate(LameBool value) { private_ = value; }
    LameBool CRC() const { return crc_; }
    void SetCRC(LameBool value) { crc_ = value; }
    TLameMode GetMode() const { return mode_; }
    // Ordinals outside 0 to 3 leave the mode as it was.
    void SetMode(TLameMode value);
    LameBool Copyright() const { return copyright_; }
    void SetCopyright(LameBool value) { copyright_ = value; }
    LameBool Original() const { return original_; }
    void SetOriginal(LameBool value) { original_ = value; }
    LameBool WriteVBRHeader() const { return writeVbrHeader_; }
    void SetWriteVBRHeader(LameBool value) { writeVbrHeader_ = value; }
    LameBool EnableVBR() const { return enableVbr_; }
    // Also sets WriteVBRHeader to the same value.
    void SetEnableVBR(LameBool value);
    std::int32_t VBRQuality() const { return vbrQuality_; }
    void SetVBRQuality(std::int32_t value) { vbrQuality_ = value; }

    // The file-list interface: kept for callers of the component, not used by the encoder.
    const std::vector<std::string>& InputFiles() const { return inputFiles_; }
    // Also rebuilds OutputFiles: each input name with its extension replaced by DefaultExt.
    void SetInputFiles(const std::vector<std::string>& value);
    const std::vector<std::string>& OutputFiles() const { return outputFiles_; }
    void SetOutputFiles(const std::vector<std::string>& value) { outputFiles_ = value; }
    const std::string& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const std::string& value) { defaultExt_ = value; }
    const std::string& Mp3FileName() const { return mp3FileName_; }
    void SetMp3FileName(const std::string& value) { mp3FileName_ = value; }
    TNotifyEvent OnBeginProcess, OnEndProcess;
    TProcessFileEvent OnBeginFile, OnEndFile;
    TProgressEvent OnProgress;

    const TLameVersion& LameVersion() const { return *version_; }

    // The PCM that EncodeChunk gets, when it may differ from SampleRate and Mode: the ripper
    // delivers its own format while the MP3 settings ask for another rate or mono. The stream
    // then takes the PCM at its own rate and lets the encoder resample to SampleRate (the
    // record's resample rate), and the component mixes stereo PCM down for a mono stream or
    // doubles mono PCM for a two-channel one. Channels 0 (the default): the PCM is as
    // SampleRate and Mode describe it, and the record is filled from them alone.
    void SetPcmFormat(std::uint32_t rate, std::uint32_t channels);

    // One stream: PrepareStream, any number of EncodeChunk, FlushStream, CloseStream.
    // The results are the library's own (0 = success); the component examines none of them.

    // Fills EncoderConfig from the settings and opens the stream.
    std::uint32_t PrepareStream();
    // Encodes exactly SamplesPerChunk samples into `output` (at least Mp3BufferSize bytes);
    // outCount receives the number of MP3 bytes produced.
    std::uint32_t EncodeChunk(const std::int16_t* samples, std::uint8_t* output, std::uint32_t& outCount);
    // The stream's last bytes into `output`.
    std::uint32_t FlushStream(std::uint8_t* output, std::uint32_t& outCount);
    void CloseStream();
    // The stream's opening frame can only hold the VBR header once the whole stream is known,
    // so a stream opened with WriteVBRHeader set gets its header here, after the caller has
    // closed the MP3 file: the library fills that frame in the file from the stream's totals.
    // 0 on success, also when the last stream asked for no header.
    std::uint32_t CompleteVBRHeader(const std::string& mp3FileName);

    const TEncoderConfig& EncoderConfig() const { return config_; }
    // 16-bit PCM samples, all channels together, that each EncodeChunk takes.
    std::uint32_t SamplesPerChunk() const { return samplesPerChunk_; }
    std::uint32_t Mp3BufferSize() const { return mp3BufferSize_; }

  private:
    LameLibrary& library_;
    std::uint32_t sampleRate_ = 44100;
    std::uint32_t bitrate_ = 128;
    std::uint32_t maxBitrate_ = 320;
    MPEG_QUALITY quality_ = NORMAL_QUALITY;
    LameBool private_ = 0;
    LameBool crc_ = LameTrue;
    TLameMode mode_ = STEREO;
    LameBool copyright_ = 0;
    LameBool original_ = 0;
    LameBool writeVbrHeader_ = 0;
    LameBool enableVbr_ = 0;
    std::int32_t vbrQuality_ = 4;
    std::vector<std::string> inputFiles_, outputFiles_;
    std::string defaultExt_ = ".mp3";
    std::string mp3FileName_;
    std::unique_ptr<TLameVersion> version_;

    TEncoderConfig config_;
    HBE_STREAM stream_ = nullptr;
    std::uint32_t samplesPerChunk_ = 0;
    std::uint32_t mp3BufferSize_ = 0;
    bool headerPending_ = false;
    std::uint32_t pcmRate_ = 0, pcmChannels_ = 0;
    // Channels of the PCM and of the stream of the open stream, and the samples per chunk that
    // the library takes; the chunk is converted when the channel counts differ.
    std::uint32_t streamPcmChannels_ = 0, streamChannels_ = 0, librarySamples_ = 0;
    std::vector<std::int16_t> converted_;
};

} // namespace audio
