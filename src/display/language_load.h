// Loading the caller's language at start-up: the .RAL file the texts are
// read from for the visit.
#pragma once

class DoorDisplay;

// Finds the caller's language (user.language; 0 is taken as 1), falling back
// to language 1 and then to the default .RAL file, with warnings on the
// local screen; leaves the .RAL file open for the visit, or none (built-in
// texts only). May change user.language: 0 means the default file.
void LoadLanguage(DoorDisplay& door);
