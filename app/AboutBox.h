// AboutBox: Help > About Sorrelin: what the program is, its version, copyright, licence and
// website, and the versions of the libraries it runs on as it finds them at run time.
#pragma once

#include <QString>

class QWidget;

namespace sorrelin {

// The box's text (rich text: the website is a link).
QString AboutText();

// Shows the box over Owner, modal, with one OK button; returns when it is closed.
void ShowAboutBox(QWidget* Owner);

}  // namespace sorrelin
