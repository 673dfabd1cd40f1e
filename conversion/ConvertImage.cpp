// ConvertImage: the conversion run as the program starts it, and the planning run that finds the
// track files it would replace.
#include "conversion/ConvertImage.h"

#include <string>
#include <vector>

#include "conversion/ConversionRun.h"
#include "conversion/host/CancelCheck.h"
#include "conversion/host/RunError.h"
#include "platform/FileSystem.h"
#include "platform/IOError.h"

namespace sorrelin {

namespace {

// The host of a run that only works out its track files: it answers as Host does what the run
// asks before writing (names, settings, an image given beforehand) and shows nothing. An image
// that must be asked for is asked of Host when AskHost is true; otherwise it ends the planning,
// and the run proper asks.
class PlanningHost final : public SilentHost {
 public:
  PlanningHost(ConversionHost& Host, bool AskHost) : host_(Host), askHost_(AskHost) {}
  std::string CueSheetPath() const override { return host_.CueSheetPath(); }
  std::string OutputName() const override { return host_.OutputName(); }
  std::optional<std::string> GivenImageLocation(const ImageRequest& Image) const override {
    return host_.GivenImageLocation(Image);
  }
  std::optional<std::string> AskImageLocation(const ImageRequest& Image) override {
    if (!askHost_) return {};
    return host_.AskImageLocation(Image);
  }
  Mode2Setting Mode2() const override { return host_.Mode2(); }
  AudioSetting Audio() const override { return host_.Audio(); }
  GapSetting Gaps() const override { return host_.Gaps(); }
  bool WriteCueSheet() const override { return host_.WriteCueSheet(); }
  std::string NameTemplate() const override { return host_.NameTemplate(); }
  PreservationSettings Preservation() const override { return host_.Preservation(); }
  // A cancel ends the planning too; the request stays for the run proper to act on.
  void ProcessMessagesBetweenSteps() override { host_.ProcessMessagesBetweenSteps(); }
  bool ReadCancelRequested() const override { return host_.ReadCancelRequested(); }

 private:
  ConversionHost& host_;
  bool askHost_;
};

// The track files of the run through Host that exist already, worked out by the same run
// without writing. Where that run ends by an error, the tracks before it count; the run proper
// then reports the error with its log. Cancelled, it finds none: the run proper then acts on
// the cancel before anything else.
std::vector<std::string> PlannedFilesThatExist(ConversionHost& Host, bool AskHost) {
  std::vector<std::string> planned;
  PlanningHost planning(Host, AskHost);
  try {
    ConversionRun(planning, &planned).Run();
  } catch (const ProgramError&) {
  } catch (const RunCancelled&) {
    return {};
  }
  std::vector<std::string> existing;
  for (const std::string& path : planned)
    if (PathExists(path)) existing.push_back(path);
  return existing;
}

// Ends the run before it writes anything when a track file it would write exists.
void RefuseExistingTrackFiles(ConversionHost& Host) {
  const auto existing = PlannedFilesThatExist(Host, false);
  if (!existing.empty()) throw Placed(RunError("File exists"), existing.front());
}

void EndRun(ConversionHost& Host) {
  Host.SetOpenEnabled(true);
  Host.SetSaveAsEnabled(false);
}

// A cancel acted on before the first track: logged as one during a track is.
void LogCancelBeforeTheTracks(ConversionHost& Host) {
  Host.ClearCancelRequested();
  Host.SetCancelEnabled(false);
  Host.AppendLog("***CANCELED BY USER***");
  Host.AppendLog("");
}

}  // namespace

std::vector<std::string> ExistingTrackFiles(ConversionHost& Host) {
  return PlannedFilesThatExist(Host, true);
}

void ConvertImage(ConversionHost& Host) {
  Host.ClearCancelRequested();  // a request from before the run is not for it
  try {
    if (!Host.MayReplaceTrackFiles()) RefuseExistingTrackFiles(Host);
    // The run's files close with it, silently: the first error is the one the user must see.
    ConversionRun(Host).Run();
  } catch (const RunCancelled&) {
    LogCancelBeforeTheTracks(Host);
  } catch (...) {
    EndRun(Host);
    throw;
  }
  EndRun(Host);
}

}  // namespace sorrelin
