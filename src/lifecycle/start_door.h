// StartDoor: finds the BBS, reads its configuration and the caller's drop
// files, opens the caller's line and announces the door to the other nodes.
#pragma once

class Door;

// Called once by the application before it writes anything; may end the door.
void StartDoor(Door& door);
