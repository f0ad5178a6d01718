// How many drawing objects of the software layer exist, for tests that look for leaks.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_OBJECTS_LIVE_OBJECTS_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_OBJECTS_LIVE_OBJECTS_H

#include <cstddef>

namespace korvane::av::drawing::soft {

// Contexts (memory, window and screen), bitmaps and brushes created and not yet freed or
// given back, across the whole process.
size_t LiveObjectCount();

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_OBJECTS_LIVE_OBJECTS_H
