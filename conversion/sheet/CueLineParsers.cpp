// CueLineParsers: the TRACK and INDEX line decoders.
#include "conversion/sheet/CueLineParsers.h"

#include <string_view>
#include <utility>

#include "conversion/sectors/SectorGeometry.h"
#include "platform/ConvertError.h"
#include "platform/TextRules.h"

namespace sorrelin {

namespace {

// The position found serves as the count to delete, so the blank goes along with the word. Tabs do
// not end a word here; CueSheetReader turns those between words into blanks first.
void DeleteThroughFirstBlank(std::string& Line) {
  Delete(Line, 1, static_cast<std::int64_t>(Pos(' ', Line)));
}

// Characters From and From+1 (1-based), shorter where the text ends sooner.
std::string Slice(const std::string& Line, std::size_t From) {
  // substr throws std::out_of_range for a start beyond the end. An empty slice instead makes
  // StrToInt throw the ConvertError that FrameNumberOf catches.
  return From - 1 < Line.size() ? Line.substr(From - 1, 2) : std::string();
}

// The word that begins at From after any blanks and tabs, and the position just after it.
std::string_view WordAt(std::string_view Text, std::size_t& From) {
  while (From < Text.size() && IsBlankOrTab(Text[From])) ++From;
  const std::size_t start = From;
  while (From < Text.size() && !IsBlankOrTab(Text[From])) ++From;
  // From must not exceed the text's size. At the end the result is an empty word, which is how a
  // missing type word comes out.
  return Text.substr(start, From - start);
}

// The name as the system takes it, without its folder: it ends at a NUL byte, and what the
// messages then say of it is the file that was opened.
std::string WithoutFolder(std::string_view Name) {
  const auto separator = Name.find_last_of("/\\:");
  const std::string_view name =
      separator == std::string_view::npos ? Name : Name.substr(separator + 1);
  // Without a NUL, find gives npos and the whole name is kept.
  return std::string(name.substr(0, name.find('\0')));
}

}  // namespace

std::string AudioExtension(AudioSetting Audio) {
  switch (Audio) {
    case AudioSetting::Wav:
      return "wav";
    case AudioSetting::Cda:
      return "cda";
    case AudioSetting::Flac:
      return "flac";
    case AudioSetting::WavPack:
      break;
  }
  // WavPack breaks out of the switch to here, so every path returns a string.
  return "wv";
}

FileLine ParseFileLine(const std::string& Line) {
  const std::string_view text(Line);
  const auto made = [](std::string_view Name, std::string_view Type) {
    return FileLine{WithoutFolder(Name), std::string(Type), std::string(Name)};
  };
  std::size_t at = 0;
  const std::string_view first = WordAt(text, at);  // FILE, or whatever the first word is
  // Returning here also keeps the step below from moving past the end, where substr would throw.
  if (at == text.size()) return made(first, {});    // a line of one word stays whole
  ++at;                                             // the one blank or tab after it
  if (at < text.size() && text[at] == '"') {
    const std::size_t close = text.find('"', at + 1);
    if (close == std::string_view::npos) return made(text.substr(at + 1), {});
    std::size_t after = close + 1;
    // For FILE "a.bin" BINARY, at is 5 and close is 11, so the name is 11 - 5 - 1 = 5 characters
    // from 6 on, and the type is read from 12.
    return made(text.substr(at + 1, close - at - 1), WordAt(text, after));
  }
  std::size_t end = at;
  while (end < text.size() && !IsBlankOrTab(text[end])) ++end;
  // Taken before WordAt moves end on past the type word.
  const std::string_view name = text.substr(at, end - at);
  return made(name, WordAt(text, end));
}

// This is the sector's length in the image, not the part written out that ParseTrackMode sets.
// CueSheetReader compares it among tracks that share an image.
std::int32_t ImageSectorSizeOf(const std::string& Keyword) {
  if (Keyword == "MODE1/2048") return kMode1DataSize;
  if (Keyword == "MODE2/2336") return kMode2DataSize;
  return kRawSectorSize;
}

// "TRACK 01 AUDIO" becomes "01 AUDIO", then "AUDIO". Everything after the second blank stays, and
// callers compare it exactly, case included.
std::string ModeKeywordOf(std::string Line) {
  TrimLeft(Line);
  DeleteThroughFirstBlank(Line);  // TRACK
  DeleteThroughFirstBlank(Line);  // the track number
  return Line;
}

void ParseTrackMode(std::string& Line, std::string& Extension, std::int32_t& SectorSize,
                    ConversionHost& Host) {
  Line = ModeKeywordOf(std::move(Line));
  if (Line == "MODE1/2352") {
    SectorSize = Host.WholeDataSectors() ? kRawSectorSize : kMode1DataSize;
    Extension = "iso";
  } else if (Line == "MODE2/2352") {
    // Read once, so the warning and the size below follow the same setting.
    const Mode2Setting mode2 = Host.Mode2();
    if (mode2 == Mode2Setting::Keep2352) {
      Host.ShowWarning(
          "This track is MODE2/2352.  Please see the help file for special instructions on how "
          "to burn MODE2/2352 ISOs.");
    }
    SectorSize = mode2 == Mode2Setting::Keep2352       ? kRawSectorSize
                 : mode2 == Mode2Setting::Truncate2336 ? kMode2DataSize
                                                       : kMode1DataSize;
    Extension = "iso";
  } else if (Line == "MODE2/2336" && Host.Mode2() == Mode2Setting::Extract2048) {
    // This case must stand before the next one, which also matches "MODE2/2336" and would give
    // 2336.
    SectorSize = kMode1DataSize;
    Extension = "iso";
  } else if (Line == "MODE1/2048" || Line == "MODE2/2336") {
    SectorSize = ImageSectorSizeOf(Line);
    Extension = "iso";
  } else if (Line == "AUDIO") {
    // Audio sectors have no header to strip, so all 2352 bytes are sound.
    SectorSize = kRawSectorSize;
    Extension = AudioExtension(Host.Audio());
  } else {
    Host.AppendLog("Warning:  Track type unknown");
    Host.AppendLog("Arbitrarily setting sector size to 2352");
    // The same size ImageSectorSizeOf gives an unknown keyword.
    SectorSize = kRawSectorSize;
    Extension = "iso";
  }
}

// "INDEX 01 00:02:00" gives IndexNumber "01" and (0 * 60 + 2) * 75 + 0 = 150. A bare "00:02:00"
// has no blank to cut at, so it stays whole and IndexNumber is empty.
std::int32_t ParseIndexLine(std::string& Line, std::int32_t& Minutes, std::int32_t& Seconds,
                            std::int32_t& Frames, std::string& IndexNumber) {
  TrimLeft(Line);
  DeleteThroughFirstBlank(Line);  // INDEX
  const std::size_t blank = Pos(' ', Line);
  // With no blank, blank - 1 would wrap round and take the whole time as the number.
  IndexNumber = blank > 1 ? Line.substr(0, blank - 1) : std::string();
  Delete(Line, 1, static_cast<std::int64_t>(blank));
  // Characters 3 and 6 are skipped unread, so any separator will do.
  Minutes = StrToInt(Slice(Line, 1));
  Seconds = StrToInt(Slice(Line, 4));
  Frames = StrToInt(Slice(Line, 7));
  return (Minutes * 60 + Seconds) * kFramesPerSecond + Frames;
}

std::optional<std::int32_t> FrameNumberOf(std::string Line) {
  std::int32_t minutes = 0, seconds = 0, frames = 0;
  std::string number;
  try {
    // The cuts and the fields land in the copy and the locals, so a failure leaves nothing half
    // set for the caller.
    return ParseIndexLine(Line, minutes, seconds, frames, number);
  } catch (const ConvertError&) {
    return std::nullopt;
  }
}

std::optional<int> IndexNumberValue(const std::string& IndexNumber) {
  try {
    return StrToInt(IndexNumber);
  } catch (const ConvertError&) {
    return std::nullopt;
  }
}

bool IndexNumberIs(const std::string& IndexNumber, int Number) {
  // An empty optional equals no number, so unreadable text is false even for 0.
  return IndexNumberValue(IndexNumber) == Number;
}

}  // namespace sorrelin
