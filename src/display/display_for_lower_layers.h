// The display layer registers its file display with the terminal layer
// (a file an inline code names) and the control layer (a hot key's file),
// which call it through TerminalAbove and ControlAbove.
#pragma once

class DoorDisplay;

void RegisterDisplayWithLowerLayers(DoorDisplay& door);
