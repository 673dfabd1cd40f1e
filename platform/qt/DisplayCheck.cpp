// DisplayCheck: the environment test for a display.
#include "platform/qt/DisplayCheck.h"

#include <cstdlib>
#include <string_view>

namespace sorrelin {

namespace {

bool IsSet(const char* Name) {
  const char* value = std::getenv(Name);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::optional<std::string> MissingDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0') {
    // "xcb", "xcb:option=..." or a list "xcb;wayland": only a lone X11 choice needs DISPLAY.
    // Every other platform (offscreen, wayland, vnc, ...) reports its own troubles.
    const std::string_view name(platform);
    if (name.substr(0, name.find_first_of(":;")) == "xcb" &&
        name.find(';') == std::string_view::npos && !IsSet("DISPLAY"))
      return "no display is available: QT_QPA_PLATFORM asks for X11, but DISPLAY is not set.";
    return std::nullopt;
  }
  if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) return std::nullopt;
  return "no display is available: neither DISPLAY nor WAYLAND_DISPLAY is set. Sorrelin is a "
         "desktop program; start it from a graphical session.";
}

}  // namespace sorrelin
