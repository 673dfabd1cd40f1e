// ConversionHost: the operations a conversion run needs of the user interface, and nothing
// more. The main window implements it; the command-line converter and the tests implement it
// too, so the run never depends on a window system.
#pragma once

#include <optional>
#include <string>

namespace sorrelin {

class ConversionHost {
 public:
  virtual ~ConversionHost() = default;

  // The run log: emptied at the start of each run, otherwise only appended to.
  virtual void ClearLog() = 0;
  virtual void AppendLog(const std::string& Line) = 0;

  // Progress through the BIN image, 0 to 100.
  virtual void SetProgress(int Position) = 0;

  // Lets pending user input run (the Cancel button, the Options window). Called after every
  // sector; may set the cancel request.
  virtual void ProcessMessages() = 0;

  virtual void SetOpenEnabled(bool Enabled) = 0;
  virtual void SetSaveAsEnabled(bool Enabled) = 0;
  virtual void SetCancelEnabled(bool Enabled) = 0;

  virtual bool ReadCancelRequested() const = 0;
  virtual void ClearCancelRequested() = 0;

  // The cue sheet's name (from the Open dialog) and the output name (from the Save As dialog),
  // both local paths whose folder separator is "/".
  virtual std::string OpenDialogFileName() const = 0;
  virtual std::string SaveAsDialogFileName() const = 0;

  // Asks the user where the BIN image is. Returns the chosen path, or nothing when the user
  // closed the dialog without a choice.
  virtual std::optional<std::string> ExecuteOpenDialog2() = 0;

  // Shows a modal warning and returns when the user has closed it.
  virtual void ShowWarning(const std::string& Text) = 0;

  // The two settings, read each time a value is needed: 0 = "Leave at 2352",
  // 1 = "Truncate to 2336 for PSX"; 0 = "Convert to WAV", 1 = "Convert to CDA".
  virtual int Mode2ItemIndex() const = 0;
  virtual int AudioItemIndex() const = 0;
};

}  // namespace sorrelin
