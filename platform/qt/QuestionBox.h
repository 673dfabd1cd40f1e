// QuestionBox: the box in which the user decides whether a command may go on where it would
// undo something (replace files that exist): the question under the program's title, with the
// warning icon, the button that goes on and "&Cancel" (Alt+C).
#pragma once

#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace sorrelin {

// Shows Question in an application-modal box over Owner with the buttons GoOn (its caption with
// an access key, "&Replace") and "&Cancel"; "&Cancel" is both the default (Enter) and the cancel
// (Esc) button, so that only a deliberate choice goes on. Returns true when the user chose GoOn.
bool AskToGoOn(QWidget* Owner, const std::string& Question, const QString& GoOn);

// Asks whether the track files Existing (paths, at least one) may be replaced, naming the first:
// "3 track files WHOSE exist, disc_Track01.iso first. Replace them?", or for one "A track file
// WHOSE exists: disc_Track03.wav. Replace it?", Whose being "of this name" or "of these discs".
bool AskToReplace(QWidget* Owner, const std::vector<std::string>& Existing,
                  const std::string& Whose);

}  // namespace sorrelin
