// Remembered: what the program keeps between its starts, in the user's settings file
// (~/.config/sorrelin/Sorrelin.conf): the cue sheets opened last and the folders its dialogs
// were last used in, and the DAT file to verify discs against. The conversion settings are never
// kept.
#pragma once

#include <QString>
#include <QStringList>

namespace sorrelin {

// The cue sheets opened last, the latest first, at most kRecentFiles of them.
inline constexpr int kRecentFiles = 8;
QStringList RecentFiles();
// Puts Path (a local path) first in the list, once.
void AddRecentFile(const QString& Path);
// Takes Path out of the list (a file that is gone).
void RemoveRecentFile(const QString& Path);

// The folder a dialog named Dialog was last used in; empty when none.
QString LastFolder(const QString& Dialog);
void RememberFolder(const QString& Dialog, const QString& Folder);

// The DAT file the Options window names (a local path); empty when none.
QString RememberedDatFile();
void RememberDatFile(const QString& Path);

}  // namespace sorrelin
