// PNG images stored in the program's resources, decoded for drawing. Runs on
// the user-interface thread.
#pragma once

#include "platform/imaging.h"
#include "platform/types.h"

// Decodes a PNG resource found by the caller. Null for a resource of size 0
// or one that cannot be loaded; bytes that are not a PNG give an image of
// size 0 that draws nothing. The caller owns the image and deletes it.
Gdiplus::Image* loadPngResource(HMODULE module, HRSRC resource);
