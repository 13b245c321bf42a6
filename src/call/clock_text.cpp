// Date and time texts from one reading of the platform clock each, so the
// fields of one text always belong together.
#include "call/clock_text.h"

#include "util/number_text.h"
#include "util/pad_trim.h"

namespace {

Text TwoDigits(int value) { return PadLeft(NumberText(value), 2, '0'); }

}  // namespace

Text DateText(Clock& clock) {
  LocalDateTime now = clock.Now();
  return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + TwoDigits(now.year % 100);
}

Text TimeText(Clock& clock, bool withSeconds, bool withHundredths) {
  LocalDateTime now = clock.Now();
  Text text = TwoDigits(now.hour) + ":" + TwoDigits(now.minute);
  if (withSeconds) text += ":" + TwoDigits(now.second);
  if (withHundredths) text += "." + TwoDigits(now.hundredths);
  return text;
}
