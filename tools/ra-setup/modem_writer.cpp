// MODEM.RA of the sample installation: zeros but for the error-free
// connection suffix the status line shows.
#include "record_put.h"
#include "writers.h"

namespace ra_setup {

ModemImage BuildModem(const Settings& s) {
  ModemImage image;
  image.set(modem::breakOnPurge, false);
  PutText(image, modem::errorFreeSuffix, s.errorFreeSuffix);
  return image;
}

}  // namespace ra_setup
