// CommandGuard: handlers run inside a catch.
#include "CommandGuard.h"

#include <exception>

#include "ErrorBox.h"

namespace sorrelin {

void RunCommand(QWidget* Owner, const std::function<void()>& Handler) noexcept {
  try {
    Handler();
  } catch (const std::exception& Error) {
    ShowErrorBox(Owner, Error.what());
  } catch (...) {
    ShowErrorBox(Owner, "Unknown error");
  }
}

}  // namespace sorrelin
