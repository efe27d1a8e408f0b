// The X server's own pointer and keyboard (the XTest extension) over a
// connection of its own to $DISPLAY: what it sends reaches the program as
// any input does, through the server (grabs and the window manager included).
#pragma once

#include <string>

namespace tq::testing {

class XServerInput {
 public:
  XServerInput();  // not usable() without an X display with XTest
  ~XServerInput();
  XServerInput(const XServerInput&) = delete;
  XServerInput& operator=(const XServerInput&) = delete;

  bool usable() const { return display_ != nullptr; }
  // Each returns once the server has processed it.
  void MoveTo(int x, int y);
  void Button(int button, bool down);
  // The key of a keysym name ("a", "S", "space", "Down", "Escape") pressed
  // and released, with Shift when the keysym needs it; false when no key
  // gives it.
  bool Key(const std::string& keysym);
  // The server has `window` (or a window inside it) on top at the point
  // (root coordinates): what a click there reaches.
  bool Shows(unsigned long window, int x, int y);

 private:
  void* display_ = nullptr;
};

}  // namespace tq::testing
