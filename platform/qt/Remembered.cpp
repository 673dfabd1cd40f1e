// Remembered: the user's settings file through QSettings.
#include "platform/qt/Remembered.h"

#include <QSettings>

namespace sorrelin {

namespace {

// Runs Use on the settings file, written back when Use returns.
template <typename Use>
auto WithStore(Use&& Use_) {
  // The store lives only for this call: its destructor writes changes out, after the result has
  // been made. Plain auto returns by value, so the result does not refer into the closed store.
  QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("sorrelin"),
                  QStringLiteral("Sorrelin"));
  return Use_(store);
}

const QString kRecentKey = QStringLiteral("RecentFiles");

void StoreRecentFiles(QStringList Files) {
  while (Files.size() > kRecentFiles) Files.removeLast();
  WithStore([&Files](QSettings& Store) { Store.setValue(kRecentKey, Files); });
}

}  // namespace

QStringList RecentFiles() {
  QStringList files =
      WithStore([](QSettings& Store) { return Store.value(kRecentKey).toStringList(); });
  while (files.size() > kRecentFiles) files.removeLast();  // a hand-edited file
  return files;
}

void AddRecentFile(const QString& Path) {
  QStringList files = RecentFiles();
  // Removed first so that Path cannot stand in the list twice: adding c to a, b, c gives c, a, b.
  // With eight other entries the list grows to nine and StoreRecentFiles drops the last.
  files.removeAll(Path);
  files.prepend(Path);
  StoreRecentFiles(files);
}

void RemoveRecentFile(const QString& Path) {
  QStringList files = RecentFiles();
  files.removeAll(Path);
  StoreRecentFiles(files);
}

QString LastFolder(const QString& Dialog) {
  return WithStore([&Dialog](QSettings& Store) {
    // The slash puts the key in a LastFolder group, with one key per dialog name.
    return Store.value(QStringLiteral("LastFolder/") + Dialog).toString();
  });
}

void RememberFolder(const QString& Dialog, const QString& Folder) {
  WithStore(
      [&](QSettings& Store) { Store.setValue(QStringLiteral("LastFolder/") + Dialog, Folder); });
}

QString RememberedDatFile() {
  return WithStore(
      [](QSettings& Store) { return Store.value(QStringLiteral("DatFile")).toString(); });
}

void RememberDatFile(const QString& Path) {
  // An empty Path reads back just as a missing key does.
  WithStore([&Path](QSettings& Store) { Store.setValue(QStringLiteral("DatFile"), Path); });
}

}  // namespace sorrelin
