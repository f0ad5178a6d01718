// The software layer's drawing objects (memory and window contexts, bitmaps, brushes) behind
// their handles. Every handle is looked up here before use, so a stale or forged one finds
// nothing instead of memory. One lock guards the table; drawing happens outside it, on
// surfaces held by shared ownership, so deleting an object while another thread draws with it
// cannot free memory in use.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_OBJECTS_OBJECT_TABLE_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_OBJECTS_OBJECT_TABLE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "compose/drawing/gdi_types.h"
#include "compose/drawing/soft/dib/dib_scratch.h"
#include "compose/drawing/soft/objects/bitmap_pixels.h"
#include "compose/drawing/soft/objects/pixel_buffer.h"
#include "compose/drawing/soft/windows/soft_window.h"

namespace korvane::av::drawing::soft {

struct SoftBitmap {
  // Held by every call that reads or draws the pixels, which go one at a time: a fill may
  // wait for the draws that follow it, and they share the scratch.
  std::mutex drawing;
  BitmapPixels pixels;
  uintptr_t id = 0;
  // The memory context it is selected into, 0 for none; guarded by the table's lock.
  uintptr_t selectedInto = 0;
  // The working storage of scaled transfers into it, kept so that a steady stream of them
  // allocates nothing.
  DibScratch scratch;
};

// What drawing through a context reaches: a bitmap (memory context), a window (window
// context), or neither (the screen's context, where drawing goes nowhere).
struct DrawTarget {
  std::shared_ptr<SoftBitmap> bitmap;
  std::shared_ptr<SoftWindow> window;
  int stretchMode = BLACKONWHITE;
};

class ObjectTable {
 public:
  ObjectTable();

  // New objects, each under a handle of its own.
  HBRUSH AddBrush(COLORREF color);
  HBITMAP AddBitmap(PixelBuffer pixels);
  // A memory context holding the default bitmap; null unless `compatibleWith` is null or a
  // context.
  HDC AddMemoryDC(HDC compatibleWith);
  // A context drawing into `window`; with no window, the screen's context.
  HDC AddWindowDC(std::shared_ptr<SoftWindow> window);

  // Whether the handle names a context of any kind.
  bool IsDC(HDC dc);
  // The brush's colour; nothing for a handle that names no brush.
  std::optional<COLORREF> BrushColor(HBRUSH brush);
  // What the context draws into, held for the caller; nothing for a handle that names none.
  std::optional<DrawTarget> Target(HDC dc);

  // Selects a bitmap into a memory context and gives the one it replaces; null when either
  // handle is wrong or the bitmap is selected into another context.
  HGDIOBJ Select(HDC dc, HGDIOBJ object);
  // The previous mode; 0 for a wrong handle or a mode that is none of the four.
  int SetStretchMode(HDC dc, int mode);
  // Writes the previous origin to `previous` unless it is null; false for a wrong handle.
  bool SetBrushOrigin(HDC dc, int x, int y, POINT* previous);

  // Each frees one object of its own kind and is false for any other handle.
  bool DeleteBrush(HBRUSH brush);
  // Refuses a bitmap that is selected into a context; the default bitmap is never freed.
  bool DeleteBitmap(HBITMAP bitmap);
  // Sets the bitmap it holds free for deleting.
  bool DeleteMemoryDC(HDC dc);
  // Frees a context that AddWindowDC gave.
  bool ReleaseWindowDC(HDC dc);

  // Objects added and not yet freed; the default bitmap is not counted.
  size_t LiveCount();

 private:
  enum class DCKind { kMemory, kWindow, kScreen };
  struct SoftDC {
    DCKind kind;
    std::shared_ptr<SoftBitmap> bitmap;
    std::shared_ptr<SoftWindow> window;
    int stretchMode = BLACKONWHITE;
    POINT brushOrigin{0, 0};
  };
  struct SoftBrush {
    COLORREF color;
  };
  using Entry = std::variant<SoftBrush, SoftDC, std::shared_ptr<SoftBitmap>>;

  uintptr_t Add(Entry entry);
  template <typename T>
  T* Find(uintptr_t id);
  std::shared_ptr<SoftBitmap> FindBitmap(uintptr_t id);
  // Moves the entry out of the table when `mayErase` allows it; the caller destroys it after
  // the lock is gone, so that large pixel buffers are not freed under it.
  template <typename T, typename Predicate>
  bool Erase(uintptr_t id, Predicate mayErase, Entry* removed);

  std::mutex mutex_;
  std::unordered_map<uintptr_t, Entry> entries_;
  // Nodes of freed entries, kept for the next ones: a window context is made and freed by every
  // composition, and would otherwise cost an allocation each time.
  std::vector<std::unordered_map<uintptr_t, Entry>::node_type> spareNodes_;
  // What a new memory context holds until a bitmap is selected into it: the platform's 1 x 1
  // default bitmap. It has no pixels here, so drawing into such a context goes nowhere.
  const std::shared_ptr<SoftBitmap> defaultBitmap_;
};

// The one table of the process.
ObjectTable& Objects();

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_OBJECTS_OBJECT_TABLE_H
