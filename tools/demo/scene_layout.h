// Where each role's view goes in a window of a given client size.
#ifndef AVROOTVIEW_TOOLS_DEMO_SCENE_LAYOUT_H
#define AVROOTVIEW_TOOLS_DEMO_SCENE_LAYOUT_H

#include "demo_options.h"
#include "frame_source.h"
#include "korvane/av/av_interfaces.h"

namespace korvane::av::demo {

// The layout of a view of that role; rectangles stay inside the window at every size.
ViewLayout LayoutFor(ViewRole role, Size window);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_SCENE_LAYOUT_H
