// DisplayCheck: whether the program can reach a display at all, asked before the windowing
// library starts, so that a start without a desktop ends with a clear message rather than an
// abort inside the library.
#pragma once

#include <optional>
#include <string>

namespace sorrelin {

// Nothing when a display looks reachable; otherwise the sentence telling why there is none.
// Judges by QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY as Qt would use them.
std::optional<std::string> MissingDisplay();

}  // namespace sorrelin
