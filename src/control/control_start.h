// The control layer's state as the kit and the call start: its defaults
// set by its own routines, so the start-up above it changes none of its
// fields itself.
#pragma once

class DoorControl;

// As the kit initialises: the sysop's default hot keys and no others, hot
// keys and the idle count on, the status line drawn by ShowStatusPage, the
// clock running, no swap routine for external programs.
void InitialiseControl(DoorControl& door);
// At each start, before the BBS is found: the status line follows the watch.
void ResetControlForStart(DoorControl& door);
// Once the language is loaded: the lines shown around a shell to DOS.
void TakeShellTexts(DoorControl& door);
// Once the status line is drawn: the watch warns of the time left and the
// idle count ends an idle call with the kit's own routines.
void InstallDefaultWatchHooks(DoorControl& door);
