// TerminationSignals: the signals by which the system asks a program to end (SIGTERM from a
// service stop or a logout, SIGHUP from a closed session), turned into a Qt signal that the
// event loop delivers, so that the program ends as its user would end it, between two sectors,
// not in the middle of a write. While it lives, SIGXFSZ is ignored too, so that a track file
// that reaches the file size limit fails its write with an error instead of killing the program.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace sorrelin {

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  // Catches SIGTERM and SIGHUP for the process; one object at a time.
  explicit TerminationSignals(QObject* Parent = nullptr);
  // Gives the signals their default actions again.
  ~TerminationSignals() override;

 signals:
  // SIGTERM or SIGHUP came; delivered by the event loop.
  void Received(int Signal);

 private:
  void Deliver();

  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace sorrelin
