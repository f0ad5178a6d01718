// The Windows drawing types for code inside the module: the platform's own on Windows, our
// look-alikes elsewhere. Only the drawing layer's Windows backend includes the platform header
// for its functions; everything else sees types only.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_GDI_TYPES_H
#define AVROOTVIEW_COMPOSE_DRAWING_GDI_TYPES_H

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include "compose/drawing/win_types.h"
#endif

#endif  // AVROOTVIEW_COMPOSE_DRAWING_GDI_TYPES_H
