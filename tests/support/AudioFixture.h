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

// Encodes Pcm (raw 16-bit little-endian samples of Channels channels at Rate, or of Bits bits
// when given) into the FLAC file Path, with libFLAC's tool. Extra options go before the input.
void WriteFlac(const std::string& Path, const std::string& Pcm, int Bits = 16, int Channels = 2,
               int Rate = 44100, const std::vector<std::string>& Extra = {});

}  // namespace sorrelin::testing
