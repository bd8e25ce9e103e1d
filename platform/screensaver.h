// The X server's own screen saver. The server runs display power saving off
// the same idle timer, so holding off the one holds off the other.
#pragma once

// Holds the screen saver and display power saving off while suspend is true,
// through the MIT-SCREEN-SAVER extension's suspension. The server drops the
// suspension by itself when the process ends or its connection is lost, so a
// killed program leaves nothing held. Asking for the state already in force
// changes nothing. False when no display is open or the server lacks the
// extension (version 1.1). User-interface thread only.
bool suspendScreenSaver(bool suspend);
