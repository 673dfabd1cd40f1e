// MusicFixture: what the tests of the music units share: a tool's printed output, the files of a
// folder, and a track encoded in one call.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "conversion/music/TrackEncoder.h"

namespace sorrelin::testing {

// Runs Argv (Argv[0] found on PATH) and returns what it printed on its standard output; throws
// std::runtime_error naming the program when it cannot run or fails.
std::string ToolOutput(const std::vector<std::string>& Argv);

// The names in Folder, sorted, "." and ".." left out.
std::vector<std::string> FilesIn(const std::string& Folder);

enum class Codec { Flac, WavPack };
std::unique_ptr<music::TrackEncoder> MakeEncoder(Codec Format, const music::TrackOutput& Output);

// Encodes Pcm into Output's file with the encoder of Format, in pieces of Piece bytes, finishes
// and commits it.
void EncodeTrack(Codec Format, const music::TrackOutput& Output, const std::string& Pcm,
                 std::size_t Piece = 2352);

// The MD5 of the file Path as md5sum prints it (32 lower-case hex digits).
std::string Md5Hex(const std::string& Path);

}  // namespace sorrelin::testing
