// TrackFile: the one owner of a track's file while it is encoded. The file is written under a
// working name of its own in the same folder (hidden: ".sorrelin-XXXXXX.part"), so that a file
// at the track's name is always a complete one, even after the process is killed; Commit puts
// it at its name. A TrackFile that goes uncommitted (cancel, error) removes its working file.
#pragma once

#include <string>

#include "platform/FileWriter.h"

namespace sorrelin::music {

class TrackFile {
 public:
  // Creates the working file beside Path. Existing says what becomes of an entry at Path when
  // the file is committed, as for CreateNewFile; with Refuse, an entry already there fails at
  // once ("File exists"), and so does a folder or a device at Path with Replace ("File access
  // denied"). Throws IOError placed at Path (a missing folder is kInvalidFilename).
  TrackFile(std::string Path, ExistingEntry Existing);
  TrackFile(const TrackFile&) = delete;
  TrackFile& operator=(const TrackFile&) = delete;
  ~TrackFile();  // the working file removed unless committed

  const std::string& Path() const noexcept { return path_; }
  // Appends to the working file and moves in it, as FileWriter does. Throws IOError placed at
  // Path, the name the user knows.
  void Write(const void* Data, std::size_t Count);
  void Seek(std::int64_t Offset);
  // Writes out and closes the working file. Throws IOError placed at Path.
  void Close();
  // Closes the working file if open and renames it to Path: replacing what stands there with
  // Replace (a link is replaced, never followed), failing "File exists" with Refuse. Throws
  // IOError placed at Path; the working file is removed on failure.
  void Commit();

 private:
  std::string path_;
  std::string working_;
  ExistingEntry existing_;
  FileWriter writer_;
  bool committed_ = false;
};

// Makes the folders of the relative path Relative (all its components but the last) inside
// Root, those that are missing. Throws IOError placed at the folder that cannot be made.
void MakeFolders(const std::string& Root, const std::string& Relative);

}  // namespace sorrelin::music
