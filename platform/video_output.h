// What the display offers for drawing video, so that the engine can be told
// to leave OpenGL aside where no graphics processor draws it: a software
// renderer costs several times the CPU and memory of the X11 outputs.
#pragma once

// Whether OpenGL on this display is drawn by a graphics processor. Asked of
// the server on the first call and kept for the process; false without a
// display or without GLX. User-interface thread only. Costs a few round
// trips, plus loading the GL driver where the server could offer hardware
// rendering (the engine's OpenGL output then finds it loaded).
bool displayHasAcceleratedGl();
