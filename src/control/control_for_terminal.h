// The control layer registers its key input, wait, delay, external programs,
// status line and time watch with the terminal layer under it, which calls
// them through TerminalAbove.
#pragma once

class DoorControl;

void RegisterControlWithTerminal(DoorControl& door);
