// The module exports AVAPI_GetVersion from here.
#define AVROOTVIEW_DIAGNOSTICS_EXPORTING
#include "korvane/av/diagnostics.h"

extern "C" uint32_t AVAPI_GetVersion(void) {
  return (uint32_t{AVROOTVIEW_VERSION_MAJOR} << 16) | (uint32_t{AVROOTVIEW_VERSION_MINOR} << 8) |
         uint32_t{AVROOTVIEW_VERSION_PATCH};
}
