// XDesktop: the X display as a benchmark's synthetic user meets it: whether a window manager
// runs, which window has the keyboard and its title, and keys pressed and text typed through
// the XTest extension, as if from the keyboard itself.
#pragma once

#include <initializer_list>
#include <string>

struct _XDisplay;

namespace sorrelin::bench {

class XDesktop {
 public:
  // Connects to the display DISPLAY names. Throws std::runtime_error when there is none or it
  // lacks XTest.
  XDesktop();
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  // Whether a window manager has said it runs (_NET_SUPPORTING_WM_CHECK on the root window).
  bool HasWindowManager() const;

  // The title of the top-level window that has the keyboard focus; empty when none has.
  std::string FocusedTitle() const;

  // Presses Keys (keysym names, "Control_L", "o", "Return") in order and releases them in the
  // reverse order: a key alone or a chord. Returns once the display has the events. Throws
  // std::runtime_error for a name the keyboard has no key for.
  void Press(std::initializer_list<const char*> Keys) const;

  // Types Text (printable ASCII), with Shift where the keyboard needs it. Throws
  // std::runtime_error for a character it has no key for.
  void Type(const std::string& Text) const;

 private:
  void Key(unsigned Keycode, bool Down) const;

  _XDisplay* display_;
};

}  // namespace sorrelin::bench
