// HelpEngine: the stand-in for a desktop help engine. Asked for a help file by its bare name, it
// finds the file beside the executable or in the installed data folder (../share/sorrelin seen
// from the executable's folder, so any install prefix works) and shows it in a help window of
// its own, opened at its list of topics or at one topic; Escape closes that window. The help
// file is HTML; its prose wraps to the window's width.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace sorrelin {

// Opens the help file FileName (a bare name, no folder) at its list of topics in the help window
// owned by Owner (not null), showing and raising that window, and returns at once. When no folder
// holds the file, the engine says so in a message box of its own instead.
void ShowHelpContents(QWidget* Owner, const std::string& FileName);
// The same, opened at the topic Topic (the name of an anchor in the file, "options").
void ShowHelpTopic(QWidget* Owner, const std::string& FileName, const std::string& Topic);

// The folders the help file is looked for in, in order: the executable's folder, then the
// installed data folder found from it.
std::vector<std::string> HelpFolders();

// Replaces the folders of HelpFolders(), or goes back to the usual ones; for tests.
void SetHelpFolders(std::vector<std::string> Folders);
void UseDefaultHelpFolders();

// The path of FileName in the first of HelpFolders() that holds it; nothing when none does.
std::optional<std::string> FindHelpFile(const std::string& FileName);

}  // namespace sorrelin
