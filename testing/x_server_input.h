// The X server's own pointer and keyboard (the XTest extension) over a
// connection of its own to $DISPLAY: what it sends reaches the program as
// any input does, through the server (grabs and the window manager included).
#pragma once

#include <string>
#include <vector>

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
  // The key of a keysym name ("a", "S", "space", "colon", "Down", "Escape")
  // pressed and released, with Shift when the keysym needs it, the keys of
  // `held` ("Control_L", "Alt_L") held down around it; false when no key
  // gives one of them.
  bool Key(const std::string& keysym, const std::vector<std::string>& held = {});
  // The server has `window` (or a window inside it) on top at the point
  // (root coordinates): what a click there reaches.
  bool Shows(unsigned long window, int x, int y);
  // The server's input focus on `window`.
  bool HasFocus(unsigned long window);
  // Where the server's focus is, whether `window` is mapped (and its
  // frame's state), and what the window manager takes for the active
  // window: for a message when a window never got the keys.
  std::string FocusState(unsigned long window);

  // A question to the window manager that it answers after all it was sent
  // before (the frame extents of a window never shown), and whether it has
  // answered the last one: what the program asked of it by then (a window
  // mapped, activated, moved, taken away, the focus given back) is done.
  // Without a window manager that answers it, the answer is there at once.
  void AskWindowManager();
  bool WindowManagerAnswered();

 private:
  void* display_ = nullptr;
  unsigned long probe_ = 0;  // the window never shown
  bool wmAnswers_ = false;
};

}  // namespace tq::testing
