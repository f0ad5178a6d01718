// The module entry point. The module keeps no per-process or per-thread state to set up.
#include "compose/drawing/gdi_types.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD /*reason*/, LPVOID /*reserved*/) {
  return TRUE;
}
