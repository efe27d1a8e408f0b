// The program's end under way (a signal of its session, its display gone):
// from then on nothing waits for the user or for another program. The
// user-interface layer shows no box and asks nothing (each answered as if
// closed), and a wait for another station's write ends at once (what
// waited is refused, nothing written), so the end is never held up.
#pragma once

namespace tq::sys {

// From any thread; once begun, the end is not called off.
void BeginEnding();
bool Ending();

}  // namespace tq::sys
