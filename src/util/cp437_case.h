// Upper case in code page 437: the ASCII letters and the eight accented
// letters whose capital is in the same code page.
#pragma once

#include "util/text.h"

char UpCaseChar(char ch);
Text UpperText(Text text);
