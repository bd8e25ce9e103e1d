// The window placement kept between runs: "MAIN_WP" under
// Software\Tarnwell\Quorvid of the current user. User-interface thread only.
#pragma once

// Fills appGlobals.placement and havePlacement from a stored 44-byte value
// of type REG_BINARY; any other value counts as absent. Creates the key when
// it is missing. False when the key can be neither opened nor created.
bool loadSettings();

// Writes appGlobals.placement when havePlacement is set; otherwise leaves any
// stored value as it is. False when the key can be neither opened nor
// created; a failed write is not reported.
bool saveSettings();
