// XDesktop: Xlib for the questions, XTest for the keys.
#include "bench/window/XDesktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>
#include <vector>

namespace sorrelin::bench {

namespace {

// A window's property of Type as bytes; empty when it has none.
std::string Property(Display* Dpy, Window Win, const char* Name, Atom Type) {
  const Atom name = XInternAtom(Dpy, Name, False);
  Atom actualType = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string value;
  // The length argument counts 32-bit units, so at most 4096 bytes are read, starting at offset 0.
  if (XGetWindowProperty(Dpy, Win, name, 0, 1024, False, Type, &actualType, &format, &items, &after,
                         &data) == Success &&
      data != nullptr) {
    // When the property has another type, the call still succeeds but delivers no items, so the
    // type it reports is compared before anything is copied. Format is the item width in bits: 11
    // items of format 8 give 11 bytes.
    if (actualType == Type) value.assign(reinterpret_cast<char*>(data), items * (format / 8));
    XFree(data);
  }
  return value;
}

std::string Title(Display* Dpy, Window Win) {
  // WM_NAME is asked for only as STRING, so a window that sets it in another encoding and has no
  // _NET_WM_NAME counts as untitled.
  std::string title = Property(Dpy, Win, "_NET_WM_NAME", XInternAtom(Dpy, "UTF8_STRING", False));
  return title.empty() ? Property(Dpy, Win, "WM_NAME", XA_STRING) : title;
}

Window Parent(Display* Dpy, Window Win) {
  Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  // Xlib allocates the child list even though only the parent is wanted, so it is freed here. A
  // parent that is the root becomes None, which ends the climb in FocusedTitle before the root's
  // own properties are read.
  if (!XQueryTree(Dpy, Win, &root, &parent, &children, &count)) return None;
  if (children != nullptr) XFree(children);
  return parent == root ? None : parent;
}

// A window asked about may be gone by the time the server answers (a dialog that closes while
// the focus is read): its questions then have no answer, and the benchmark goes on. Xlib's own
// handler, which ends the process, still takes every other error.
int (*xlibHandler)(Display*, XErrorEvent*) = nullptr;

int IgnoreGoneWindows(Display* Dpy, XErrorEvent* Error) {
  if (Error->error_code == BadWindow) return 0;
  return xlibHandler != nullptr ? xlibHandler(Dpy, Error) : 0;
}

}  // namespace

XDesktop::XDesktop() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) throw std::runtime_error("no X display (DISPLAY is not set or wrong)");
  if (xlibHandler == nullptr) xlibHandler = XSetErrorHandler(IgnoreGoneWindows);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
    XCloseDisplay(display_);
    throw std::runtime_error("the X display has no XTest extension");
  }
}

XDesktop::~XDesktop() { XCloseDisplay(display_); }

bool XDesktop::HasWindowManager() const {
  // Only the presence of the property counts; the window id it holds is not looked at.
  return !Property(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW)
              .empty();
}

std::string XDesktop::FocusedTitle() const {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  // PointerRoot (1) and None (0) are no window; a child of a top-level has no title of its own.
  for (Window win = focus; win > PointerRoot; win = Parent(display_, win))
    if (std::string title = Title(display_, win); !title.empty()) return title;
  return {};
}

void XDesktop::Key(unsigned Keycode, bool Down) const {
  // The last argument is a delay in milliseconds, and CurrentTime is 0, so the event is due at
  // once. It may sit in Xlib's buffer until Press or Type calls XSync.
  XTestFakeKeyEvent(display_, Keycode, Down ? True : False, CurrentTime);
}

void XDesktop::Press(std::initializer_list<const char*> Keys) const {
  std::vector<unsigned> codes;
  // All names are turned into key codes before the first key goes down, so an unknown name throws
  // without leaving a modifier held.
  for (const char* name : Keys) {
    const KeySym sym = XStringToKeysym(name);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display_, sym);
    if (code == 0) throw std::runtime_error(std::string("no key for ") + name);
    codes.push_back(code);
  }
  for (const unsigned code : codes) Key(code, true);
  for (auto code = codes.rbegin(); code != codes.rend(); ++code) Key(*code, false);
  XSync(display_, False);
}

void XDesktop::Type(const std::string& Text) const {
  const unsigned shift = XKeysymToKeycode(display_, XK_Shift_L);
  for (const char c : Text) {
    // A printable ASCII character is its own keysym.
    const KeySym sym = static_cast<unsigned char>(c);
    const KeyCode code = XKeysymToKeycode(display_, sym);
    // Bytes above 127 fail one of the two range tests whether char is signed or not, so UTF-8 text
    // beyond ASCII is refused.
    if (code == 0 || c < ' ' || c > '~')
      throw std::runtime_error(std::string("no key for '") + c + "'");
    // Group 0, level 0 is what the key gives without Shift. For 'A' that is 'a', which differs, so
    // Shift is held; for 'a' it matches and the key goes alone.
    const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != sym;
    if (shifted) Key(shift, true);
    Key(code, true);
    Key(code, false);
    if (shifted) Key(shift, false);
  }
  XSync(display_, False);
}

}  // namespace sorrelin::bench
