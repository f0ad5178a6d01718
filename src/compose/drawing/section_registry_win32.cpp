#include "compose/drawing/section_registry_win32.h"

#include <algorithm>

namespace korvane::av::drawing {
namespace {

// Whether drawing on `dc` lands on the surface's pixels one for one: no mapping, no world
// transform, no mirrored layout, no origin moved, and a clip that is the whole surface.
bool DrawsInSurfacePixels(HDC dc, const soft::Surface& pixels) {
  POINT viewport{}, window{};
  RECT clip{};
  return ::GetMapMode(dc) == MM_TEXT && ::GetGraphicsMode(dc) == GM_COMPATIBLE &&
         ::GetLayout(dc) == 0 && ::GetViewportOrgEx(dc, &viewport) && viewport.x == 0 &&
         viewport.y == 0 && ::GetWindowOrgEx(dc, &window) && window.x == 0 && window.y == 0 &&
         ::GetClipBox(dc, &clip) == SIMPLEREGION && clip.left == 0 && clip.top == 0 &&
         clip.right == pixels.width && clip.bottom == pixels.height;
}

}  // namespace

void SectionRegistry::Add(HBITMAP bitmap, const soft::Surface& pixels) {
  std::lock_guard<std::mutex> lock(mutex_);
  sections_.emplace_back(bitmap, pixels);
}

void SectionRegistry::Forget(HBITMAP bitmap) {
  sections_.erase(std::remove_if(sections_.begin(), sections_.end(),
                                 [&](const auto& entry) { return entry.first == bitmap; }),
                  sections_.end());
}

std::optional<soft::Surface> SectionRegistry::Pixels(HDC dc) const {
  if (::GetObjectType(dc) != OBJ_MEMDC) return std::nullopt;
  const auto bitmap = static_cast<HBITMAP>(::GetCurrentObject(dc, OBJ_BITMAP));
  std::optional<soft::Surface> found;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : sections_) {
      if (entry.first == bitmap) found = entry.second;
    }
  }
  // A handle freed behind the backend's back and given out again names other pixels.
  BITMAP current{};
  if (!found || ::GetObjectW(bitmap, sizeof current, &current) != sizeof current ||
      current.bmBits != found->bits || !DrawsInSurfacePixels(dc, *found)) {
    return std::nullopt;
  }
  ::GdiFlush();
  return found;
}

}  // namespace korvane::av::drawing
