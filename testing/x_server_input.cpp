#include "testing/x_server_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tq::testing {

namespace {
Display* D(void* d) { return static_cast<Display*>(d); }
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
}

XServerInput::~XServerInput() {
  if (display_) XCloseDisplay(D(display_));
}

void XServerInput::MoveTo(int x, int y) {
  XTestFakeMotionEvent(D(display_), -1, x, y, CurrentTime);
  XSync(D(display_), False);
}

void XServerInput::Button(int button, bool down) {
  XTestFakeButtonEvent(D(display_), button, down ? True : False, CurrentTime);
  XSync(D(display_), False);
}

bool XServerInput::Key(const std::string& keysym) {
  Display* d = D(display_);
  const KeySym sym = XStringToKeysym(keysym.c_str());
  if (sym == NoSymbol) return false;
  const KeyCode code = XKeysymToKeycode(d, sym);
  if (code == 0) return false;
  const bool shift = XkbKeycodeToKeysym(d, code, 0, 0) != sym;
  const KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
  if (shift) XTestFakeKeyEvent(d, shiftCode, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(d, shiftCode, False, CurrentTime);
  XSync(d, False);
  return true;
}

bool XServerInput::Shows(unsigned long window, int x, int y) {
  // Down the windows mapped under the point, from the root's child on top there.
  Display* d = D(display_);
  const Window root = DefaultRootWindow(d);
  Window parent = root, child = 0;
  int px, py;
  while (XTranslateCoordinates(d, root, parent, x, y, &px, &py, &child) && child) {
    if (child == window) return true;
    parent = child;
  }
  return false;
}

}  // namespace tq::testing
