// Tool bars that keep every button in view.
#pragma once

class QToolBar;

namespace tq::ui {

// Keeps every button of `bar` in view at any width of its window: the bar
// never hides buttons behind its overflow chevron. Short of room, its buttons
// narrow down to their captions; the bar asks its window for the width of
// the narrowed buttons (the window grows rather than hide one). Forms apply
// it to their tool bars when they are shown; calling it again does nothing.
void KeepToolButtonsInView(QToolBar* bar);

}  // namespace tq::ui
