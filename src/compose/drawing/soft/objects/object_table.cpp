/*
 * Keeps brushes, contexts and bitmaps in one map keyed by handle value. The public Add functions
 * build an entry and pass it to Add, which files it under a fresh id; later calls look the id up
 * by type under the lock, then read, change or erase the entry. A selected bitmap and its memory
 * context refer to each other, and Select and DeleteMemoryDC keep the two sides in step. The
 * default bitmap lives outside the map, so bitmap lookup and deletion test for it first.
 */
#include "compose/drawing/soft/objects/object_table.h"

#include <utility>

#include "compose/drawing/soft/kept_until_unused.h"
#include "compose/drawing/soft/objects/handle_ids.h"
#include "compose/drawing/soft/objects/live_objects.h"

namespace korvane::av::drawing::soft {
namespace {

std::shared_ptr<SoftBitmap> MakeDefaultBitmap() {
  auto bitmap = std::make_shared<SoftBitmap>();
  // The id comes from the same counter as the table's entries, so no entry can share the default
  // bitmap's handle.
  bitmap->id = NewHandleId();
  return bitmap;
}

}  // namespace

ObjectTable::ObjectTable() : defaultBitmap_(MakeDefaultBitmap()) {
  // A few spare nodes cover the contexts that compositions make and free; the room for them is
  // made once, so that freeing never allocates.
  constexpr size_t kSpareNodes = 16;
  spareNodes_.reserve(kSpareNodes);
}

uintptr_t ObjectTable::Add(Entry entry) {
  const uintptr_t id = NewHandleId();
  // A bitmap carries its own id so that Select can return the replaced bitmap's handle. It is set
  // before the entry is in the map, while no other thread can reach it.
  if (auto* bitmap = std::get_if<std::shared_ptr<SoftBitmap>>(&entry)) (*bitmap)->id = id;
  std::lock_guard<std::mutex> lock(mutex_);
  if (spareNodes_.empty()) {
    entries_.emplace(id, std::move(entry));
  } else {
    auto node = std::move(spareNodes_.back());
    spareNodes_.pop_back();
    // A node outside the map lets its key be changed, so a freed node takes the new id without a
    // new allocation.
    node.key() = id;
    node.mapped() = std::move(entry);
    entries_.insert(std::move(node));
  }
  return id;
}

// Takes no lock: the caller holds `mutex_`, and keeps it for as long as it uses the pointer. An id
// of another type gives null just as an unknown one does.
template <typename T>
T* ObjectTable::Find(uintptr_t id) {
  const auto found = entries_.find(id);
  return found == entries_.end() ? nullptr : std::get_if<T>(&found->second);
}

std::shared_ptr<SoftBitmap> ObjectTable::FindBitmap(uintptr_t id) {
  // The default bitmap is not in `entries_`; without this test a caller could not select it back
  // into a context.
  if (id == defaultBitmap_->id) return defaultBitmap_;
  auto* bitmap = Find<std::shared_ptr<SoftBitmap>>(id);
  return bitmap == nullptr ? nullptr : *bitmap;
}

template <typename T, typename Predicate>
bool ObjectTable::Erase(uintptr_t id, Predicate mayErase, Entry* removed) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = entries_.find(id);
  if (found == entries_.end()) return false;
  T* object = std::get_if<T>(&found->second);
  // `mayErase` runs under the lock and last, so it may change the object: once it agrees, the
  // erase goes ahead.
  if (object == nullptr || !mayErase(*object)) return false;
  auto node = entries_.extract(found);
  *removed = std::exchange(node.mapped(), Entry{});
  // Pushing only below the reserved capacity keeps the vector from growing. The exchange above
  // left a blank brush in the node, so a spare one holds no bitmap or window alive. With no room
  // left, the node is simply freed.
  if (spareNodes_.size() < spareNodes_.capacity()) spareNodes_.push_back(std::move(node));
  return true;
}

HBRUSH ObjectTable::AddBrush(COLORREF color) { return HandleFromId<HBRUSH>(Add(SoftBrush{color})); }

HBITMAP ObjectTable::AddBitmap(PixelBuffer pixels) {
  auto bitmap = std::make_shared<SoftBitmap>();
  bitmap->pixels = BitmapPixels(std::move(pixels));
  return HandleFromId<HBITMAP>(Add(std::move(bitmap)));
}

HDC ObjectTable::AddMemoryDC(HDC compatibleWith) {
  // IsDC takes and releases the lock itself, and Add takes it again; holding it across both would
  // deadlock, as the mutex is not recursive.
  if (compatibleWith != nullptr && !IsDC(compatibleWith)) return nullptr;
  return HandleFromId<HDC>(Add(SoftDC{DCKind::kMemory, defaultBitmap_, nullptr}));
}

HDC ObjectTable::AddWindowDC(std::shared_ptr<SoftWindow> window) {
  // The kind is settled before `window` is moved from on the next line.
  const DCKind kind = window ? DCKind::kWindow : DCKind::kScreen;
  return HandleFromId<HDC>(Add(SoftDC{kind, nullptr, std::move(window)}));
}

bool ObjectTable::IsDC(HDC dc) {
  std::lock_guard<std::mutex> lock(mutex_);
  return Find<SoftDC>(IdFromHandle(dc)) != nullptr;
}

std::optional<COLORREF> ObjectTable::BrushColor(HBRUSH brush) {
  std::lock_guard<std::mutex> lock(mutex_);
  const SoftBrush* found = Find<SoftBrush>(IdFromHandle(brush));
  if (found == nullptr) return std::nullopt;
  return found->color;
}

std::optional<DrawTarget> ObjectTable::Target(HDC dc) {
  std::lock_guard<std::mutex> lock(mutex_);
  const SoftDC* found = Find<SoftDC>(IdFromHandle(dc));
  if (found == nullptr) return std::nullopt;
  // Copies the shared pointers while the lock is held, so the caller's target outlives a later
  // delete of the context.
  return DrawTarget{found->bitmap, found->window, found->stretchMode};
}

HGDIOBJ ObjectTable::Select(HDC dc, HGDIOBJ object) {
  const uintptr_t dcId = IdFromHandle(dc);
  std::lock_guard<std::mutex> lock(mutex_);
  SoftDC* context = Find<SoftDC>(dcId);
  std::shared_ptr<SoftBitmap> bitmap = FindBitmap(IdFromHandle(object));
  // The checks come before any change, so a refused call leaves both the context and the bitmap as
  // they were.
  if (context == nullptr || context->kind != DCKind::kMemory || !bitmap) return nullptr;
  // Selecting the bitmap already held changes nothing and returns its own handle. Without this,
  // the test below would refuse it as being in use.
  if (bitmap == context->bitmap) return object;
  // The default bitmap may sit in any number of contexts; every other bitmap in one at most.
  if (bitmap != defaultBitmap_) {
    if (bitmap->selectedInto != 0) return nullptr;
    bitmap->selectedInto = dcId;
  }
  const std::shared_ptr<SoftBitmap> previous = std::exchange(context->bitmap, bitmap);
  // Frees the old bitmap for another context or for deletion. `previous` is not null, since a
  // memory context starts with the default bitmap and only ever swaps it for another. For the
  // default bitmap the value is 0 already.
  previous->selectedInto = 0;
  return HandleFromId<HGDIOBJ>(previous->id);
}

int ObjectTable::SetStretchMode(HDC dc, int mode) {
  // The four modes run from 1 to 4, so 0 can stand for failure. Setting HALFTONE on a new context
  // returns 1, the BLACKONWHITE it began with.
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  SoftDC* context = Find<SoftDC>(IdFromHandle(dc));
  if (context == nullptr) return 0;
  return std::exchange(context->stretchMode, mode);
}

bool ObjectTable::SetBrushOrigin(HDC dc, int x, int y, POINT* previous) {
  std::lock_guard<std::mutex> lock(mutex_);
  SoftDC* context = Find<SoftDC>(IdFromHandle(dc));
  if (context == nullptr) return false;
  if (previous != nullptr) *previous = context->brushOrigin;
  context->brushOrigin = POINT{x, y};
  return true;
}

bool ObjectTable::DeleteBrush(HBRUSH brush) {
  // Declared out here so that it is destroyed after Erase has returned and let go of the lock; the
  // other deleting calls do the same.
  Entry removed;
  return Erase<SoftBrush>(IdFromHandle(brush), [](const SoftBrush&) { return true; }, &removed);
}

bool ObjectTable::DeleteBitmap(HBITMAP bitmap) {
  // Freeing the default bitmap succeeds and does nothing, as freeing a stock object does.
  if (IdFromHandle(bitmap) == defaultBitmap_->id) return true;
  Entry removed;
  return Erase<std::shared_ptr<SoftBitmap>>(
      IdFromHandle(bitmap),
      [](const std::shared_ptr<SoftBitmap>& found) { return found->selectedInto == 0; },
      &removed);
}

bool ObjectTable::DeleteMemoryDC(HDC dc) {
  Entry removed;
  return Erase<SoftDC>(IdFromHandle(dc),
                       [](SoftDC& found) {
                         if (found.kind != DCKind::kMemory) return false;
                         // The permission test also undoes the selection, in the same locked step
                         // that removes the context, so the bitmap never names a context that is
                         // gone.
                         found.bitmap->selectedInto = 0;
                         return true;
                       },
                       &removed);
}

bool ObjectTable::ReleaseWindowDC(HDC dc) {
  Entry removed;
  return Erase<SoftDC>(IdFromHandle(dc),
                       [](const SoftDC& found) { return found.kind != DCKind::kMemory; },
                       &removed);
}

size_t ObjectTable::LiveCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Spare nodes have been taken out of the map, so they do not count.
  return entries_.size();
}

namespace {

// Tells KeptUntilUnused whether the table still holds entries.
bool NoObjectLeft(ObjectTable& table) { return table.LiveCount() == 0; }

}  // namespace

ObjectTable& Objects() { return KeptUntilUnused<ObjectTable, NoObjectLeft>(); }

size_t LiveObjectCount() { return Objects().LiveCount(); }

}  // namespace korvane::av::drawing::soft
