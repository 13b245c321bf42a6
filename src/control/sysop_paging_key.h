// The sysop's key that changes the paging mode, asked on the status line,
// which itself shows the mode. Status-line rows count from 0.
#pragma once

class DoorControl;

// Alt-O: asks the sysop on the status rows for paging hours, off or on.
void PagingKey(DoorControl& door);
