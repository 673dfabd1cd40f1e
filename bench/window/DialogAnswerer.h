// DialogAnswerer: plays the user at the window's modal dialogs during a benchmark. A file
// dialog gets the name set beforehand and is accepted; a message box (the MODE2/2352 warning)
// is closed. Each is answered the moment it is shown, so no timer polls during the runs, where
// it would add to the message pump's work after every sector.
#pragma once

#include <QObject>
#include <QString>

class DialogAnswerer : public QObject {
 public:
  // Watches every widget of the application from now until it is destroyed.
  DialogAnswerer();
  ~DialogAnswerer() override;

  // The name the next file dialog receives.
  QString FileName;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};
