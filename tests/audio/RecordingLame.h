// A stand-in for the encoder library that keeps every call it gets, with the record bytes
// as they were at beInitStream, and answers with the values a test gives it.
#pragma once

#include "audio/LameCoder.h"

#include <cstring>
#include <string>
#include <vector>

namespace lametest {

// Takes the place of audio::LameLibrary. Each override appends one entry to calls, so a test can
// check the order of calls by comparing strings; encode entries carry the sample count and header
// entries carry the file name.
struct RecordingLame : audio::LameLibrary {
    // What the library answers.
    std::uint32_t samplesPerChunk = 2304;
    std::uint32_t mp3BufferSize = 10080;
    // An arbitrary fixed non-null handle, so a test can check that every later call in streams got
    // the handle that beInitStream gave out.
    audio::HBE_STREAM handle = reinterpret_cast<audio::HBE_STREAM>(std::uintptr_t(0x5150));
    std::uint32_t initResult = 0, encodeResult = 0, deinitResult = 0, headerResult = 0;
    // These counts are reported as written, but nothing is put into the output buffer, so its
    // contents stay as the caller left them.
    std::uint32_t bytesPerChunk = 417, flushBytes = 96;
    // The bytes not listed are zero-initialized, and beVersion copies the whole array.
    std::uint8_t versionBytes[audio::LameVersionSize] = {1, 32, 3, 100};
    // Scribbled over the whole record after it is read, as a careless library might.
    bool scribble = false;

    // What the library saw.
    std::vector<std::string> calls;
    std::vector<audio::TEncoderConfig> configs;
    std::vector<audio::HBE_STREAM> streams;
    std::vector<const std::int16_t*> samplePointers;
    std::vector<std::uint8_t*> outputPointers;
    std::vector<std::int16_t> lastChunk;

    void beVersion(std::uint8_t* version) override {
        calls.push_back("beVersion");
        std::memcpy(version, versionBytes, sizeof versionBytes);
    }
    std::uint32_t beInitStream(std::uint8_t* config, std::uint32_t* samples, std::uint32_t* size,
                               audio::HBE_STREAM* stream) override {
        calls.push_back("beInitStream");
        audio::TEncoderConfig seen;
        // The copy is taken before any scribbling, so configs holds each record exactly as the
        // coder passed it; config must have at least seen.bytes.size() bytes.
        std::memcpy(seen.bytes.data(), config, seen.bytes.size());
        configs.push_back(seen);
        // This runs after the copy, so a coder that reads the record again after init finds filler
        // instead of its settings.
        if (scribble) std::memset(config, 0xA5, audio::EncoderConfigSize);
        *samples = samplesPerChunk;
        *size = mp3BufferSize;
        *stream = handle;
        // The chunk size, buffer size and handle are written even when initResult reports a
        // failure.
        return initResult;
    }
    std::uint32_t beEncodeChunk(audio::HBE_STREAM stream, std::uint32_t samples, const std::int16_t* pcm,
                                std::uint8_t* output, std::uint32_t* outCount) override {
        calls.push_back("beEncodeChunk " + std::to_string(samples));
        streams.push_back(stream);
        samplePointers.push_back(pcm);
        // Only the latest chunk is kept. It copies `samples` values, so pcm must hold at least
        // that many.
        lastChunk.assign(pcm, pcm + samples);
        outputPointers.push_back(output);
        *outCount = bytesPerChunk;
        return encodeResult;
    }
    std::uint32_t beDeinitStream(audio::HBE_STREAM stream, std::uint8_t* output,
                                 std::uint32_t* outCount) override {
        calls.push_back("beDeinitStream");
        streams.push_back(stream);
        outputPointers.push_back(output);
        *outCount = flushBytes;
        return deinitResult;
    }
    // Unlike the other calls, closing has no result a test can set; it always returns 0.
    std::uint32_t beCloseStream(audio::HBE_STREAM stream) override {
        calls.push_back("beCloseStream");
        streams.push_back(stream);
        return 0;
    }
    std::uint32_t beWriteVBRHeader(const char* mp3FileName) override {
        calls.push_back(std::string("beWriteVBRHeader ") + mp3FileName);
        return headerResult;
    }
};

} // namespace lametest
