/*
 * Implements the MP3 encoder component. Settings stay in plain fields until PrepareStream copies
 * them into the library's 331-byte configuration record and opens a stream. EncodeChunk feeds
 * fixed-size chunks, converting the channel count when SetPcmFormat declared PCM that differs from
 * the stream. FlushStream and CloseStream end the stream, and CompleteVBRHeader, called once the
 * MP3 file is closed, lets the library finish the header frame. Every call goes through the
 * LameLibrary given to the constructor, which is held by reference.
 */
#include "audio/LameCoder.h"

#include "audio/FileNames.h"

namespace audio {

// Reads the four bytes at `at` as little-endian; e.g. bytes 44 AC 00 00 give 0xAC44 = 44100.
std::uint32_t TEncoderConfig::get(Offset at) const {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

// The inverse of get: the lowest byte is stored first.
void TEncoderConfig::set(Offset at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = std::uint8_t(value >> (8 * i));
}

TLameVersion::TLameVersion(LameLibrary& library) {
    library.beVersion(record_.data());
}

TLameCoder::TLameCoder(LameLibrary& library)
    : library_(library), version_(std::make_unique<TLameVersion>(library)) {}

// The PCM format, file lists, names, events and version record are left as they were.
void TLameCoder::Assign(const TLameCoder& source) {
    sampleRate_ = source.sampleRate_;
    mode_ = source.mode_;
    bitrate_ = source.bitrate_;
    maxBitrate_ = source.maxBitrate_;
    quality_ = source.quality_;
    private_ = source.private_;
    crc_ = source.crc_;
    copyright_ = source.copyright_;
    original_ = source.original_;
    writeVbrHeader_ = source.writeVbrHeader_;
    enableVbr_ = source.enableVbr_;
    vbrQuality_ = source.vbrQuality_;
}

void TLameCoder::SetMode(TLameMode value) {
    // TLameMode is unsigned, so only 0 to 3 pass this test.
    if (value <= MONO) mode_ = value;
}

void TLameCoder::SetEnableVBR(LameBool value) {
    enableVbr_ = value;
    writeVbrHeader_ = value;
}

void TLameCoder::SetInputFiles(const std::vector<std::string>& value) {
    inputFiles_ = value;
    outputFiles_.clear();
    for (const std::string& name : inputFiles_)
        outputFiles_.push_back(ChangeFileExt(name, defaultExt_));
}

void TLameCoder::SetPcmFormat(std::uint32_t rate, std::uint32_t channels) {
    pcmRate_ = rate;
    // Any other count resets the value to 0, which makes PrepareStream ignore the PCM format and
    // use SampleRate and Mode alone.
    pcmChannels_ = channels == 1 || channels == 2 ? channels : 0;
}

std::uint32_t TLameCoder::PrepareStream() {
    using O = TEncoderConfig;
    const bool ownPcm = pcmChannels_ != 0;
    // Each stream starts from a zeroed record, so the reserved tail and any field not set below
    // stay 0.
    config_ = TEncoderConfig{};
    config_.set(O::Kind, 256);
    config_.set(O::StructVersion, 1);
    config_.set(O::StructSize, EncoderConfigSize);
    config_.set(O::InputRate, ownPcm ? pcmRate_ : sampleRate_);
    // e.g. PCM at 44100 with SampleRate 22050 gives input 44100 and resample 22050; equal rates,
    // or no PCM format, give resample 0.
    config_.set(O::ResampleRate, ownPcm && pcmRate_ != sampleRate_ ? sampleRate_ : 0);
    config_.set(O::ModeField, mode_);
    config_.set(O::BitrateField, bitrate_);
    config_.set(O::MaxBitrateField, maxBitrate_);
    config_.set(O::Preset, quality_);
    config_.set(O::MpegVersion, 1);
    config_.set(O::PsyModel, 0);
    config_.set(O::Emphasis, 0);
    config_.set(O::PrivateBit, private_);
    config_.set(O::CrcBit, crc_);
    config_.set(O::CopyrightBit, copyright_);
    config_.set(O::OriginalBit, original_);
    config_.set(O::VbrHeader, writeVbrHeader_);
    config_.set(O::VbrOn, enableVbr_);
    config_.set(O::VbrQualityField, std::uint32_t(vbrQuality_));
    const std::uint32_t result =
        library_.beInitStream(config_.bytes.data(), &librarySamples_, &mp3BufferSize_, &stream_);
    // The header step is armed only when the stream opened and a header was asked for; otherwise
    // CompleteVBRHeader does not call the library.
    headerPending_ = result == 0 && writeVbrHeader_ != 0;
    // The library's mono stream takes one channel, every other mode two.
    streamChannels_ = mode_ == MONO ? 1 : 2;
    streamPcmChannels_ = ownPcm ? pcmChannels_ : streamChannels_;
    // The library's count is for the stream's channels and is rescaled per frame; e.g. a mono
    // stream taking 1152 samples from stereo PCM needs 1152 / 1 * 2 = 2304 PCM samples per chunk.
    samplesPerChunk_ = streamPcmChannels_ == streamChannels_
                           ? librarySamples_
                           : librarySamples_ / streamChannels_ * streamPcmChannels_;
    return result;
}

std::uint32_t TLameCoder::EncodeChunk(const std::int16_t* samples, std::uint8_t* output,
                                      std::uint32_t& outCount) {
    // With equal channel counts the caller's buffer goes straight to the library.
    if (streamPcmChannels_ == streamChannels_)
        return library_.beEncodeChunk(stream_, samplesPerChunk_, samples, output, &outCount);
    converted_.resize(librarySamples_);
    const std::size_t frames = librarySamples_ / streamChannels_;
    for (std::size_t i = 0; i < frames; ++i) {
        if (streamChannels_ == 1)
            converted_[i] = std::int16_t((samples[2 * i] + samples[2 * i + 1]) / 2);
        else
            converted_[2 * i] = converted_[2 * i + 1] = samples[i];
    }
    // The converted chunk is passed with librarySamples_, the count for the stream's channels, not
    // samplesPerChunk_.
    return library_.beEncodeChunk(stream_, librarySamples_, converted_.data(), output, &outCount);
}

std::uint32_t TLameCoder::FlushStream(std::uint8_t* output, std::uint32_t& outCount) {
    return library_.beDeinitStream(stream_, output, &outCount);
}

void TLameCoder::CloseStream() {
    library_.beCloseStream(stream_);
}

std::uint32_t TLameCoder::CompleteVBRHeader(const std::string& mp3FileName) {
    if (!headerPending_) return 0;
    // The flag is cleared before the call, so a second call for the same stream returns 0 without
    // reaching the library.
    headerPending_ = false;
    return library_.beWriteVBRHeader(mp3FileName.c_str());
}

} // namespace audio
