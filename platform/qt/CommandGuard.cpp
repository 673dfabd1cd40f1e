// CommandGuard: handlers run inside a catch.
#include "platform/qt/CommandGuard.h"

#include <exception>

#include "platform/ErrorText.h"
#include "platform/qt/ErrorBox.h"

namespace sorrelin {

// Turns whatever Handler throws into an error box; because of noexcept, an exception thrown while
// showing that box would end the program.
void RunCommand(QWidget* Owner, const std::function<void()>& Handler) noexcept {
  try {
    Handler();
  } catch (const std::exception& Error) {
    ShowErrorBox(Owner, Error.what(), ErrorPlace(Error));
  } catch (...) {
    ShowErrorBox(Owner, "Unknown error");
  }
}

}  // namespace sorrelin
