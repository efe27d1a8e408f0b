/*
 * Drives the X server's own pointer and keyboard through XTest on a private connection, and reads
 * back what the server shows and where its focus is. The constructor leaves display_ null when
 * there is no display or no XTest, and then no other method may be called. Every input call ends
 * in XSync, so the server has handled it on return. AskWindowManager and WindowManagerAnswered are
 * a pair on the unmapped probe_ window: the first clears _NET_FRAME_EXTENTS and asks for it, the
 * second reports whether it has been set since.
 */
#include "testing/x_server_input.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>

namespace tq::testing {

namespace {
// Turns the opaque pointer the header keeps back into the Xlib display.
Display* D(void* d) { return static_cast<Display*>(d); }

// The root window lists `name` among what its window manager supports.
bool Supported(Display* d, const char* name) {
  const Atom wanted = XInternAtom(d, name, False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  // Reads up to 4096 items; Xlib hands format-32 items back as longs, which is why they are read
  // as Atom.
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM,
                         &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
  }
  // Freed whether or not the property matched.
  if (data) XFree(data);
  return found;
}
}  // namespace

XServerInput::XServerInput() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return;
  int event, error, major, minor;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
    XCloseDisplay(d);
    return;
  }
  display_ = d;
  // The probe window is only made when the manager advertises the request, and it is never mapped.
  wmAnswers_ = Supported(d, "_NET_REQUEST_FRAME_EXTENTS");
  if (wmAnswers_) probe_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
}

XServerInput::~XServerInput() {
  if (!display_) return;
  if (probe_) XDestroyWindow(D(display_), probe_);
  XCloseDisplay(D(display_));
}

void XServerInput::MoveTo(int x, int y) {
  // Screen -1 means the pointer's current screen.
  XTestFakeMotionEvent(D(display_), -1, x, y, CurrentTime);
  XSync(D(display_), False);
}

void XServerInput::Button(int button, bool down) {
  XTestFakeButtonEvent(D(display_), button, down ? True : False, CurrentTime);
  XSync(D(display_), False);
}

bool XServerInput::Key(const std::string& keysym, const std::vector<std::string>& held) {
  Display* d = D(display_);
  const auto codeOf = [d](const std::string& name) -> KeyCode {
    const KeySym sym = XStringToKeysym(name.c_str());
    return sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  };
  const KeySym sym = XStringToKeysym(keysym.c_str());
  const KeyCode code = codeOf(keysym);
  // Every key code is found before any press, so a false return leaves no key down.
  if (code == 0) return false;
  std::vector<KeyCode> holds;
  for (const std::string& h : held) {
    holds.push_back(codeOf(h));
    if (holds.back() == 0) return false;
  }
  // Shift is needed when the keysym isn't the key's first level: "S" on a key whose first level is
  // "s" gets Shift, "a" does not.
  const bool shift = XkbKeycodeToKeysym(d, code, 0, 0) != sym;
  const KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
  // Held keys go down first and come up last, in reverse order, with Shift inside them around the
  // key.
  for (KeyCode h : holds) XTestFakeKeyEvent(d, h, True, CurrentTime);
  if (shift) XTestFakeKeyEvent(d, shiftCode, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(d, shiftCode, False, CurrentTime);
  for (auto h = holds.rbegin(); h != holds.rend(); ++h) XTestFakeKeyEvent(d, *h, False, CurrentTime);
  XSync(d, False);
  return true;
}

bool XServerInput::Shows(unsigned long window, int x, int y) {
  // Down the windows mapped under the point, from the root's child on top there.
  Display* d = D(display_);
  const Window root = DefaultRootWindow(d);
  Window parent = root, child = 0;
  int px, py;
  // Each step gives the child of parent that holds the point, so the loop walks down from the root
  // until no child is under it.
  while (XTranslateCoordinates(d, root, parent, x, y, &px, &py, &child) && child) {
    if (child == window) return true;
    parent = child;
  }
  return false;
}

bool XServerInput::HasFocus(unsigned long window) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(D(display_), &focus, &revert);
  // Only an exact match: focus on a window inside `window` gives false.
  return focus == window;
}

std::string XServerInput::FocusState(unsigned long window) {
  Display* d = D(display_);
  char text[64];
  const auto hex = [&](unsigned long w) {
    std::snprintf(text, sizeof text, "0x%lx", w);
    return std::string(text);
  };
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  std::string state = "the server's focus on " + (focus == PointerRoot ? std::string("the pointer's root")
                                                   : focus == None  ? std::string("no window")
                                                                    : hex(focus));
  XWindowAttributes a{};
  const char* map = "not found";
  if (XGetWindowAttributes(d, window, &a))
    map = a.map_state == IsViewable ? "viewable" : a.map_state == IsUnviewable ? "mapped, not viewable" : "unmapped";
  state += ", window " + hex(window) + " " + map;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // One format-32 item, returned as a long.
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                         XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data && count == 1)
    state += ", the window manager's active window " + hex(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return state;
}

void XServerInput::AskWindowManager() {
  if (!wmAnswers_) return;
  Display* d = D(display_);
  // Deleted first, so the property only reappears once the manager answers this request.
  XDeleteProperty(d, probe_, XInternAtom(d, "_NET_FRAME_EXTENTS", False));
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = probe_;
  e.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
  e.xclient.format = 32;
  // Sent to the root with the redirect and notify masks, as window manager requests are.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
}

bool XServerInput::WindowManagerAnswered() {
  // With no manager that answers, waits end at once.
  if (!wmAnswers_) return true;
  Display* d = D(display_);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(d, probe_, XInternAtom(d, "_NET_FRAME_EXTENTS", False), 0, 4, False, AnyPropertyType, &type,
                     &format, &count, &after, &data);
  if (data) XFree(data);
  // A type of None means the property is still absent.
  return type != None;
}

}  // namespace tq::testing
