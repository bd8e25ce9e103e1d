#include "app/AppGlobals.h"

AppGlobals appGlobals;
