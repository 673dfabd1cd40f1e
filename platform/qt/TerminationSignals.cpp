// TerminationSignals: a signal handler that only writes the signal's number into a pipe, and a
// notifier on the pipe's other end.
#include "platform/qt/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace sorrelin {

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP};

// At file scope because a signal handler is handed no object to work on; -1 means there is no pipe
// to write to.
volatile std::sig_atomic_t writeEnd = -1;

extern "C" void OnTermination(int Signal) {
  // write() may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const auto number = static_cast<unsigned char>(Signal);
  if (writeEnd >= 0) [[maybe_unused]]
    const ssize_t put = ::write(writeEnd, &number, 1);
  errno = saved;
}

void SetAction(int Signal, void (*Handler)(int)) {
  struct sigaction action {};
  action.sa_handler = Handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(Signal, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* Parent) : QObject(Parent) {
  // Non-blocking on both ends: a full pipe cannot hang the handler, and the read loop in Deliver
  // ends once the pipe is empty. If pipe2 fails, the signals keep the actions they had.
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  writeEnd = pipe_[1];
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Deliver);
  for (const int s : kTerminationSignals) SetAction(s, OnTermination);
  SetAction(SIGXFSZ, SIG_IGN);
}

TerminationSignals::~TerminationSignals() {
  // The handlers go first, so that none can write to a descriptor closed below.
  for (const int s : kTerminationSignals) SetAction(s, SIG_DFL);
  SetAction(SIGXFSZ, SIG_DFL);
  writeEnd = -1;
  for (const int fd : pipe_)
    if (fd >= 0) ::close(fd);
}

void TerminationSignals::Deliver() {
  unsigned char number = 0;
  while (::read(pipe_[0], &number, 1) == 1) emit Received(number);
}

}  // namespace sorrelin
