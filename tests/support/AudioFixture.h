// AudioFixture: CD audio made by the tests, and audio files made from it by the encoders a
// user's rippers use (flac, wavpack, sox), run as programs. The samples are a function of
// their number, so a test can tell which of them, and in which order, landed in a track file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sorrelin::testing {

// The CD audio bytes (16-bit little-endian, left then right) of Samples samples from sample
// First on. Both channels differ and change with each sample.
std::string CdAudio(std::int64_t Samples, std::int64_t First = 0);

// Runs Argv (Argv[0] found on PATH) with its output thrown away; throws std::runtime_error
// naming the program when it cannot run or fails.
void RunTool(const std::vector<std::string>& Argv);

// The audio files a rip may hold. AIFF-C "sowt" (little-endian samples) is written here, as
// no encoder Debian ships writes it; the others by their own tools.
enum class AudioFormat { Flac, WavPack, Aiff, AiffSowt };

// Encodes Pcm (raw little-endian signed samples of Bits bits, Channels channels, Rate samples
// a second) into the audio file Path of Format. Extra options go to the encoder before its
// input.
void WriteAudio(AudioFormat Format, const std::string& Path, const std::string& Pcm, int Bits = 16,
                int Channels = 2, int Rate = 44100, const std::vector<std::string>& Extra = {});

// The FLAC file of CD audio Pcm, with Extra options to the encoder.
inline void WriteFlac(const std::string& Path, const std::string& Pcm,
                      const std::vector<std::string>& Extra = {}) {
  WriteAudio(AudioFormat::Flac, Path, Pcm, 16, 2, 44100, Extra);
}

}  // namespace sorrelin::testing
