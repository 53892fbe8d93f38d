#include "audio/CDRIP.h"

#include "audio/FileNames.h"
#include "os/Files.h"
#include "os/Seam.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <span>

namespace audio {

namespace {

constexpr std::uint32_t kAllBits = 0xFFFFFFFFu;
constexpr const char* kInitFailure = "Initialization failure";
constexpr const char* kSetParamsError = "Error setting parameters";
constexpr const char* kInvalidParams = "Invalid CD-ROM parameters";
constexpr const char* kWriteError = "Write error";
constexpr std::size_t kWavHeaderBytes = 44;

// A write of all the bytes or "Write error"; other failures of the file layer pass on.
void writeAll(os::File& file, const std::uint8_t* bytes, std::size_t count) {
    if (count == 0) return;
    try {
        file.write(std::span(reinterpret_cast<const std::byte*>(bytes), count));
    } catch (const os::InOutError& e) {
        if (e.code() == os::io::WriteError) throw ECDRIPError(kWriteError);
        throw;
    }
}

void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

std::array<std::uint8_t, kWavHeaderBytes> wavHeader(TOutputFormat format, std::int32_t start, std::int32_t end) {
    const std::uint32_t rate = cdrip::formatRate(format);
    const std::uint16_t channels = std::uint16_t(cdrip::formatChannels(format));
    const std::uint32_t byteRate = rate * channels * 2;
    // The rip delivers sectors start to end, both included: the header counts every one of
    // them, so that it claims exactly the PCM that follows it.
    const double sectors = double(end) - double(start) + 1.0;
    const auto dataSize = std::uint32_t(std::llround(double(byteRate) * sectors / 75.0));
    std::array<std::uint8_t, kWavHeaderBytes> h{};
    std::memcpy(h.data(), "RIFF", 4);
    cdrip::putLe32(h.data() + 4, dataSize + 36);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    cdrip::putLe32(h.data() + 16, 16);
    put16(h.data() + 20, 1);
    put16(h.data() + 22, channels);
    cdrip::putLe32(h.data() + 24, rate);
    cdrip::putLe32(h.data() + 28, byteRate);
    put16(h.data() + 32, std::uint16_t(channels * 2));
    put16(h.data() + 34, 16);
    std::memcpy(h.data() + 36, "data", 4);
    cdrip::putLe32(h.data() + 40, dataSize);
    return h;
}

} // namespace

void TTrackList::Add(std::string line, std::unique_ptr<TTrack> track) {
    lines_.push_back({std::move(line), std::move(track)});
}

void TDriveTableClass::LoadFrom(const std::uint8_t* table) {
    for (std::size_t i = 0; i < values_.size(); ++i) values_[i] = cdrip::getLe32(table + 4 * i);
}

std::string FormatTrackNumber(std::uint16_t number) {
    std::string text = std::to_string(number);
    return text.size() < 2 ? "0" + text : text;
}

TCDRIP::TCDRIP(CDRipLibrary& library, TrackWordSource trackWord, MessagePump processMessages)
    : TrackWord(std::move(trackWord)), ProcessMessages(std::move(processMessages)), library_(library) {
    try {
        Version = std::to_string(library_.CR_GetCDRipVersion());
        if (library_.CR_Init() != cdrip::kFailure) {
            if (readParameters()) {
                cdRomNum_ = library_.CR_GetActiveCDROM();
                jitterCorrect_ = true;
                cdrip::putLe32(CDRomParams.data() + cdrip::params::kJitterCorrect, kAllBits);
            }
            ReadToc();
        }
        JitterErrorCount = 0;
    } catch (...) {
        throw ECDRIPError(kInitFailure);
    }
}

void TCDRIP::ReadToc() {
    if (library_.CR_ReadToc() == cdrip::kFailure) return;
    TocEntryCount = library_.CR_GetNumTocEntries();
    for (std::int32_t i = 0; i < TocEntryCount; ++i) {
        const std::string word = TrackWord ? TrackWord() : std::string();
        const TTocEntry e = library_.CR_GetTocEntry(i);
        const TTocEntry f = library_.CR_GetTocEntry(i + 1);
        auto track = std::make_unique<TTrack>();
        track->TrackNumber = i + 1;
        track->StartSector = std::int32_t(e.StartSector);
        track->EndSector = std::int32_t(f.StartSector) - 1;
        track->TrackType = e.Flags == 0x10 ? "Audio" : "Data";
        Tracks.Add(word + " " + FormatTrackNumber(std::uint16_t(i + 1)), std::move(track));
    }
}

bool TCDRIP::readParameters() {
    if (library_.CR_GetCDROMParameters(CDRomParams.data()) == cdrip::kFailure) return false;
    driveTable_.LoadFrom(CDRomParams.data() + cdrip::params::kDriveTable);
    outputFormat_ = TOutputFormat(CDRomParams[cdrip::params::kOutputFormat]);
    Speed = std::int32_t(cdrip::getLe32(CDRomParams.data() + cdrip::params::kSpeed));
    return true;
}

void TCDRIP::SetCDRomNum(std::int32_t value) {
    if (value == cdRomNum_) return;
    try {
        // The record's jitter field is now the library's for that drive; JitterCorrect stays.
        if (library_.CR_SetActiveCDROM(value) != cdrip::kFailure && readParameters()) cdRomNum_ = value;
        ReadToc();
    } catch (...) {
        throw ECDRIPError(kInitFailure);
    }
}

void TCDRIP::SetJitterCorrect(bool value) {
    if (value == jitterCorrect_) return;
    jitterCorrect_ = value;
    cdrip::putLe32(CDRomParams.data() + cdrip::params::kJitterCorrect, value ? kAllBits : 0);
}

void TCDRIP::SetOutputFormat(TOutputFormat value) {
    if (value != outputFormat_) cdrip::putLe32(CDRomParams.data() + cdrip::params::kOutputFormat, value);
    outputFormat_ = value;
    UpdateCoder();
}

void TCDRIP::SetCoder(TLameCoder* value) {
    coder_ = value;
    UpdateCoder();
}

void TCDRIP::UpdateCoder() {
    if (!coder_ || outputFormat_ >= cdrip::kOutputFormatCount) return;
    coder_->SetMode(outputFormat_ % 2 == 0 ? STEREO : MONO);
    coder_->SetSampleRate(cdrip::formatRate(outputFormat_));
}

bool TCDRIP::ApplyParameters() {
    try {
        return library_.CR_SetCDROMParameters(CDRomParams.data()) != cdrip::kFailure;
    } catch (...) {
        throw ECDRIPError(kSetParamsError);
    }
}

void TCDRIP::RipTrack(std::int32_t TrackNum, const std::string& fileName) {
    if (OnBeginTrack) OnBeginTrack(*this, std::uint16_t(TrackNum));
    const TTrack& track = Tracks.Objects(std::size_t(TrackNum - 1));
    RipSectors(track.StartSector, track.EndSector, fileName);
    if (OnEndTrack) OnEndTrack(*this, std::uint16_t(TrackNum));
}

// The output of one rip: the file and, when encoding, the encoder stream with its buffers.
// Whole encoder chunks are encoded as they fill; the bytes short of a chunk wait at the front
// of the PCM buffer, where the library's next chunk is read in behind them.
class TCDRIP::RipOutput {
  public:
    RipOutput(os::File& file, TLameCoder* coder) : file_(file), coder_(coder) {}

    // Opens the encoder stream for PCM of the given format, which the MP3 settings may resample
    // or mix. A stream that does not open, or takes no samples, would leave a file of nothing
    // that looks like a finished track, so both are errors.
    void openStream(TOutputFormat format) {
        coder_->SetPcmFormat(cdrip::formatRate(format), cdrip::formatChannels(format));
        if (coder_->PrepareStream() != 0) throw ECDRIPError(EncoderError);
        streamOpen_ = true;
        chunkBytes_ = 2 * std::size_t(coder_->SamplesPerChunk());
        if (chunkBytes_ == 0) throw ECDRIPError(EncoderError);
        output_.resize(coder_->Mp3BufferSize());
        chunk_.resize(chunkBytes_ / 2);
    }
    bool streamOpen() const { return streamOpen_; }
    std::size_t chunkBytes() const { return chunkBytes_; }

    void write(const std::uint8_t* bytes, std::size_t count) { writeAll(file_, bytes, count); }

    // Encodes the whole chunks of the `total` bytes at the start of `pcm` and moves the rest to
    // the front; gives the bytes left over.
    std::size_t encode(std::uint8_t* pcm, std::size_t total) {
        const std::size_t chunks = total / chunkBytes_;
        for (std::size_t k = 0; k < chunks; ++k) {
            std::memcpy(chunk_.data(), pcm + k * chunkBytes_, chunkBytes_);
            std::uint32_t produced = 0;
            if (coder_->EncodeChunk(chunk_.data(), output_.data(), produced) != 0) throw ECDRIPError(EncoderError);
            write(output_.data(), produced);
        }
        const std::size_t leftover = total - chunks * chunkBytes_;
        std::memmove(pcm, pcm + chunks * chunkBytes_, leftover);
        return leftover;
    }

    void flush() {
        std::uint32_t produced = 0;
        if (coder_->FlushStream(output_.data(), produced) != 0) throw ECDRIPError(EncoderError);
        write(output_.data(), produced);
    }

  private:
    os::File& file_;
    TLameCoder* coder_;
    bool streamOpen_ = false;
    std::size_t chunkBytes_ = 0;
    std::vector<std::uint8_t> output_;
    std::vector<std::int16_t> chunk_;
};

// Runs the chunk loop until the last chunk or a stop; the file is completed by the caller.
void TCDRIP::ripChunks(RipOutput& out, std::int32_t bufBytes, bool encode) {
    const std::size_t room = std::size_t(std::max(bufBytes, 0));
    std::vector<std::uint8_t> pcm(room + out.chunkBytes());
    std::size_t leftover = 0;
    for (;;) {
        if (Aborted) break;
        std::int32_t delivered = 0;
        const std::int32_t rc = library_.CR_RipChunk(pcm.data() + leftover, &delivered);
        if (rc != cdrip::kFailure) {
            const std::size_t n = std::min(std::size_t(std::max(delivered, 0)), room);
            if (encode)
                leftover = out.encode(pcm.data(), leftover + n);
            else
                out.write(pcm.data(), n);
        }
        if (rc == cdrip::kJitterError) {
            std::uint32_t a = 0, b = 0;
            library_.CR_GetLastJitterErrorPosition(&a, &b);
            JitterLog.push_back(std::to_string(a) + " " + std::to_string(b));
        }
        if (OnProgress) OnProgress(*this, std::uint16_t(library_.CR_GetPercentCompleted()));
        if (ProcessMessages) ProcessMessages();
        if (rc == cdrip::kLastChunk) break;
    }
}

void TCDRIP::RipSectors(std::int32_t start, std::int32_t end, const std::string& fileName) {
    if (!ApplyParameters()) throw ECDRIPError(kInvalidParams);
    Aborted = false;
    std::int32_t bufBytes = 0;
    if (library_.CR_OpenRipper(&bufBytes, start, end) == cdrip::kFailure) return;
    const bool encode = encoding();
    const std::string name = Encode ? ChangeFileExt(fileName, ".mp3") : fileName;
    std::unique_ptr<os::File> file;
    try {
        file = os::get<os::Files>().create(name);
    } catch (...) {
        library_.CR_CloseRipper();
        throw;
    }

    // The first error wins; every end step runs after it all the same.
    std::exception_ptr failure;
    auto step = [&failure](auto&& action) {
        try {
            action();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    };
    RipOutput out(*file, coder_);
    step([&] {
        if (!encode && WriteWAV) {
            const auto header = wavHeader(outputFormat_, start, end);
            out.write(header.data(), header.size());
        }
        if (encode) out.openStream(outputFormat_);
        ripChunks(out, bufBytes, encode);
    });
    if (out.streamOpen()) {
        step([&] { out.flush(); });
        step([&] { coder_->CloseStream(); });
    }
    step([&] { JitterErrorCount = library_.CR_GetNumberOfJitterErrors(); });
    step([&] { library_.CR_CloseRipper(); });
    step([&] { file.reset(); });
    // The VBR header frame is filled in the closed file, once the stream's totals are known.
    if (out.streamOpen())
        step([&] {
            if (coder_->CompleteVBRHeader(name) != 0) throw ECDRIPError(EncoderError);
        });
    if (failure) std::rethrow_exception(failure);

    if (!JitterLog.empty()) {
        os::TextWriter log(ChangeFileExt(name, "jitt"));
        for (const std::string& line : JitterLog) log.writeLine(line);
    }
}

} // namespace audio
