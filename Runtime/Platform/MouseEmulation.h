#pragma once

// A mouse made from the touches, once per frame at the end of the touch update: the number of fingers down
// holds mouse buttons 0 to 2, the average position of the frame's touches is the mouse position, and mouse
// move, drag, down and up events go to the GUI input event queue.
void UpdateMouseEmulation();

// Forgets the fingers and buttons of earlier frames (tests start from the state of a new process).
void ResetMouseEmulation();
