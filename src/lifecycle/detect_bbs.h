// Finding the BBS: Remote Access's own files first, then the further
// detectors of the start-up's table in order (DOOR32.SYS, and any the
// sysop adds), each of which may fill the call's record and the layers'
// defaults for the BBS it finds.
#pragma once

class Door;

// Sets bbsKind, bbsDir and the configuration images, or runs the detector
// that found the call; ends the door (exit code 0) with a message when no
// compatible BBS is found, and tells the sysop where it looked.
void DetectBbs(Door& door);
