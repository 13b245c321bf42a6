// DoorTexts: the texts layer's context, the call's record with the language in use.
#pragma once

#include "call/door_call.h"
#include "texts/language_state.h"

class DoorTexts : public DoorCall {
 public:
  using DoorCall::DoorCall;

  LanguageState language;
};
