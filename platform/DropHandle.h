// Making the drop handles that WM_DROPFILES carries. Internal to platform/.
#pragma once

#include "platform/dragdrop.h"

#include <string>
#include <vector>

// A new live handle holding the paths and the drop point (client coordinates
// of the receiving window; inClient tells whether it lies in its client
// area). Freed by DragFinish. Any thread.
HDROP createDropHandle(std::vector<std::u16string> paths, POINT point, bool inClient);
