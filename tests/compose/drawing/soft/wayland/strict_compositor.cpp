/*
 * Runs a small Wayland compositor on its own thread, listening on a socket in a temporary
 * directory, which answers unaccepted requests with counted protocol errors. Requests reach the
 * implementation tables, which find their State through the client's display and stage changes in
 * a surface's pending state; Commit then checks these and applies them, or keeps them for the
 * parent's commit. Nothing is composed until Read walks the toplevels. A State's mutex is held
 * while requests are dispatched and while a test reads, so a test sees only the state between
 * dispatches. The Wayland resources own the surfaces, subsurfaces and buffers, whose destroy
 * handlers also unlink them from each other.
 */
#include "strict_compositor.h"

#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server-core.h>
#include <wayland-server-protocol.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>
#include <utility>

#include "xdg-shell-server-protocol.h"

namespace korvane::av::drawing::soft::testing {
namespace {

// A pool's mapped memory, held in common by the pool and the buffers cut from it, since a client
// may destroy the pool while its buffers are in use. It must stay behind a shared_ptr: a copy
// would unmap the same memory twice.
struct Mapping {
  void* data;
  size_t size;
  ~Mapping() { munmap(data, size); }
};

// A rectangle within a pool, with offset and stride in bytes. CreateBuffer has checked that it
// fits the mapping, and Draw reads rows relying on that.
struct Buffer {
  std::shared_ptr<Mapping> memory;
  int32_t offset, width, height, stride;
};

// What a commit applies: the buffer last attached (null: none attached since), and the scale
// (0: unchanged).
struct SurfaceState {
  // Tells an attached null, which takes the content away, from no attach at all, which leaves the
  // content as it was.
  bool attached = false;
  wl_resource* buffer = nullptr;
  int32_t scale = 0;
};

// `later` laid over `earlier`.
SurfaceState Merged(const SurfaceState& earlier, const SurfaceState& later) {
  // For example, buffer A at scale 2 followed by a commit that only sets scale 1 gives buffer A at
  // scale 1.
  SurfaceState merged = earlier;
  if (later.attached) {
    merged.attached = true;
    merged.buffer = later.buffer;
  }
  if (later.scale != 0) merged.scale = later.scale;
  return merged;
}

struct Subsurface;

// The data of a wl_surface, deleted with its resource. Requests write `pending`, Commit moves that
// to `cache` or `current`, and Draw reads `current` alone.
struct Surface {
  explicit Surface(wl_resource* made) : resource(made) {}

  wl_resource* resource;
  SurfaceState pending;
  // Starts at scale 1, and only positive scales are merged in, so the division in Commit has no
  // zero divisor.
  SurfaceState current{false, nullptr, 1};
  // The commits of a subsurface in sync mode, kept for its parent's.
  bool hasCache = false;
  SurfaceState cache;
  // The role: a subsurface, or a toplevel.
  Subsurface* sub = nullptr;
  bool toplevel = false;
  // In the order they were made, which is also the order they are drawn in.
  std::vector<Subsurface*> children;
};

// Ties a child surface to its parent. Either pointer becomes null when its surface is destroyed
// first, so both are tested before use; the object itself lives as long as its wl_subsurface.
struct Subsurface {
  Subsurface(wl_resource* made, Surface* child, Surface* under)
      : resource(made), surface(child), parent(under) {}

  wl_resource* resource;
  Surface* surface;
  Surface* parent;
  // The pending position is taken over when the parent's state is applied, so that a move appears
  // together with the parent's content.
  int32_t pendingX = 0, pendingY = 0, x = 0, y = 0;
  // The protocol starts a subsurface in sync mode.
  bool sync = true;
  // Whether the parent has committed since it was made: only then is it shown.
  bool added = false;
};

// Valid only for resources whose user data is of this type; the cast checks nothing.
Buffer* BufferOf(wl_resource* resource) {
  return static_cast<Buffer*>(wl_resource_get_user_data(resource));
}
Surface* SurfaceOf(wl_resource* resource) {
  return static_cast<Surface*>(wl_resource_get_user_data(resource));
}

// Serves as the destroy request of many interfaces. The cleanup sits in each resource's destroy
// handler, which libwayland also runs when a client disconnects without destroying its objects.
void Destroy(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

}  // namespace

// What the compositor's thread and the test's calls share. The size and the socket's path are set
// before the thread starts and don't change afterwards, so they are read without the mutex.
struct StrictCompositor::State {
  int width, height;
  std::string directory, socket;
  wl_display* display = nullptr;
  // An eventfd that wakes the thread to end it; -1 until the constructor gets that far.
  int stop = -1;
  std::thread thread;
  std::mutex mutex;  // held while the compositor's thread dispatches
  // Each live surface, shown or not, so that buffer references can be found wherever they are.
  std::set<Surface*> surfaces;
  // Surfaces with a toplevel role, drawn in this order. One leaves the list when its wl_surface is
  // destroyed.
  std::vector<Surface*> toplevels;
  int errors = 0;
  uint32_t serial = 0;

  // A posted error is fatal to the client's connection, so handlers return right after calling
  // this. The count stays for the test to read when the client is gone.
  void Error(wl_resource* resource, uint32_t code, const char* message) {
    ++errors;
    wl_resource_post_error(resource, code, "%s", message);
  }

  // A buffer that no state refers to any more goes back to its client.
  void Release(wl_resource* buffer) {
    // Null comes from a surface that had no buffer before.
    if (buffer == nullptr) return;
    // One buffer may be attached to several surfaces, so the three states of each are searched.
    // Callers must overwrite their own reference first, or it would be found here and the buffer
    // never sent back.
    for (Surface* surface : surfaces) {
      if (surface->current.buffer == buffer || surface->cache.buffer == buffer ||
          surface->pending.buffer == buffer) {
        return;
      }
    }
    wl_buffer_send_release(buffer);
  }

  // Makes a state the one on show, then does the same down the tree for children whose commits
  // were waiting. Children are placed even if the parent's commit changed nothing else.
  void Apply(Surface* surface, const SurfaceState& state) {
    wl_resource* const previous = surface->current.buffer;
    if (state.attached) surface->current.buffer = state.buffer;
    if (state.scale != 0) surface->current.scale = state.scale;
    // Comes after the new buffer is stored. Committing the same buffer again releases nothing, as
    // it is still on show.
    if (previous != surface->current.buffer) Release(previous);
    // A parent's commit places its children and applies what their sync commits kept.
    for (Subsurface* child : surface->children) {
      child->x = child->pendingX;
      child->y = child->pendingY;
      child->added = true;
      if (child->surface != nullptr && child->surface->hasCache) {
        // The cache is emptied before the call, so that Release inside it doesn't count the cache
        // as a holder.
        child->surface->hasCache = false;
        Apply(child->surface, std::exchange(child->surface->cache, SurfaceState{}));
      }
    }
  }

  // A subsurface acts in sync if it or a subsurface above it is in sync mode: a desync child of a
  // sync child still waits. The climb ends at a surface with no subsurface role, or where the
  // parent is gone.
  static bool Synced(const Subsurface* sub) {
    return sub->sync || (sub->parent != nullptr && sub->parent->sub != nullptr &&
                         Synced(sub->parent->sub));
  }

  // Takes the pending state, lays it over what was cached, checks the size, and then caches or
  // applies the result. Taking it also empties `pending`, so the next commit starts from no
  // changes.
  void Commit(Surface* surface) {
    SurfaceState state = std::exchange(surface->pending, SurfaceState{});
    // Repeated sync commits add up to one state. If the surface has since become desync, what was
    // cached goes out with this commit.
    if (surface->hasCache) state = Merged(surface->cache, state);
    // The check needs the values as they will be after the commit, so whatever the commit leaves
    // unset comes from `current`. A 101x50 buffer at scale 2 is refused, since 101 % 2 is 1.
    const int32_t scale = state.scale != 0 ? state.scale : surface->current.scale;
    const wl_resource* shown = state.attached ? state.buffer : surface->current.buffer;
    if (shown != nullptr) {
      const Buffer* buffer = BufferOf(const_cast<wl_resource*>(shown));
      if (buffer->width % scale != 0 || buffer->height % scale != 0) {
        Error(surface->resource, WL_SURFACE_ERROR_INVALID_SIZE,
              "buffer size not a multiple of its scale");
        return;
      }
    }
    // Remembered before the cache is cleared, because it can be released only after nothing here
    // refers to it.
    const wl_resource* const replaced = surface->cache.buffer;
    surface->cache = SurfaceState{};
    surface->hasCache = false;
    if (surface->sub != nullptr && Synced(surface->sub)) {
      // Kept for the parent's next commit.
      surface->cache = state;
      surface->hasCache = true;
      // The two are equal when no new buffer was attached since, and the cache then still holds
      // it.
      if (replaced != state.buffer) Release(const_cast<wl_resource*>(replaced));
      return;
    }
    // If the cache held A and this commit attaches B, A goes back without having been shown.
    // Should A also be on show, Release finds it in `current` and leaves it for Apply to send
    // back.
    if (replaced != state.buffer) Release(const_cast<wl_resource*>(replaced));
    Apply(surface, state);
  }

  // Paints the surface, then its children over it in the order they were made. Positions add up on
  // the way down: a child at (10, 5) of a child at (20, 0) lands at (30, 5). Pixels outside the
  // output are skipped, since subsurfaces may reach past any edge.
  void Draw(std::vector<COLORREF>& out, const Surface* surface, int left, int top) {
    // A buffer at another scale isn't painted, but its children still are.
    if (surface->current.buffer != nullptr && surface->current.scale == 1) {
      const Buffer* buffer = BufferOf(surface->current.buffer);
      const auto* base = static_cast<const uint8_t*>(buffer->memory->data) + buffer->offset;
      for (int y = 0; y < buffer->height; ++y) {
        if (top + y < 0 || top + y >= height) continue;
        const auto* row = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * buffer->stride);
        for (int x = 0; x < buffer->width; ++x) {
          if (left + x < 0 || left + x >= width) continue;
          const uint32_t word = row[x];
          // XRGB8888 to 0x00BBGGRR: 0xff112233 becomes 0x00332211. The top byte is dropped and
          // nothing is blended, so ARGB buffers cover what is below them too.
          out[static_cast<size_t>(top + y) * width + left + x] =
              (word & 0xff) << 16 | (word & 0xff00) | (word >> 16 & 0xff);
        }
      }
    }
    // A surface without a buffer isn't mapped, and that hides its whole subtree.
    if (surface->current.buffer == nullptr) return;
    for (const Subsurface* child : surface->children) {
      if (child->added && child->surface != nullptr) {
        Draw(out, child->surface, left + child->x, top + child->y);
      }
    }
  }
};

namespace {

using State = StrictCompositor::State;

// Each compositor's state by its display, which requests name through their client.
struct Compositors {
  // Guards the map alone, as several compositors may run at once. Handlers take it while their
  // State's mutex is held, so code that holds this one must not go on to take a State's.
  std::mutex mutex;
  std::unordered_map<const wl_display*, State*> byDisplay;
};
Compositors& TheCompositors() {
  // Made at first use, which C++ guarantees happens once even when threads race for it.
  static Compositors compositors;
  return compositors;
}

State* StateOf(wl_client* client) {
  Compositors& compositors = TheCompositors();
  std::lock_guard<std::mutex> lock(compositors.mutex);
  // Throws for a display that isn't listed, so the entry must exist before a client can send
  // requests and remain until the last client's resources are destroyed.
  return compositors.byDisplay.at(wl_client_get_display(client));
}

// wl_shm: pools and buffers.
void DestroyBuffer(wl_resource* resource) {
  Buffer* const buffer = BufferOf(resource);
  State* const state = StateOf(wl_resource_get_client(resource));
  // Clears the pointers that would otherwise dangle. A surface showing this buffer then counts as
  // having none, so Read leaves it and its children out. No release is sent, as there is no
  // resource left to send it to.
  for (Surface* surface : state->surfaces) {
    for (SurfaceState* s : {&surface->pending, &surface->current, &surface->cache}) {
      if (s->buffer == resource) s->buffer = nullptr;
    }
  }
  delete buffer;
}
const struct wl_buffer_interface kBufferImplementation = {Destroy};

// Refuses buffers that Draw could not read: other formats, and rectangles reaching outside the
// pool.
void CreateBuffer(wl_client* client, wl_resource* pool, uint32_t id, int32_t offset, int32_t width,
                  int32_t height, int32_t stride, uint32_t format) {
  auto* const memory = static_cast<std::shared_ptr<Mapping>*>(wl_resource_get_user_data(pool));
  if (format != WL_SHM_FORMAT_XRGB8888 && format != WL_SHM_FORMAT_ARGB8888) {
    StateOf(client)->Error(pool, WL_SHM_ERROR_INVALID_FORMAT, "format not offered");
    return;
  }
  // Signs are tested before the casts to size_t, which would turn a negative offset into a huge
  // one. For example, 100x50 with stride 400 at offset 0 needs a pool of at least 20000 bytes.
  if (offset < 0 || width <= 0 || height <= 0 || stride < width * 4 ||
      static_cast<size_t>(offset) + static_cast<size_t>(stride) * height > (*memory)->size) {
    StateOf(client)->Error(pool, WL_SHM_ERROR_INVALID_STRIDE, "buffer outside its pool");
    return;
  }
  wl_resource* const resource = wl_resource_create(client, &wl_buffer_interface, 1, id);
  // The buffer takes its own share of the mapping, so it stays readable after the pool is
  // destroyed.
  wl_resource_set_implementation(resource, &kBufferImplementation,
                                 new Buffer{*memory, offset, width, height, stride}, DestroyBuffer);
}
void ResizePool(wl_client* client, wl_resource* pool, int32_t) {
  // A resize would need a new mapping, while existing buffers hold the old one and its size.
  StateOf(client)->Error(pool, WL_SHM_ERROR_INVALID_FD, "pools keep their size here");
}
const struct wl_shm_pool_interface kPoolImplementation = {CreateBuffer, Destroy, ResizePool};

void CreatePool(wl_client* client, wl_resource* shm, uint32_t id, int32_t fd, int32_t size) {
  // Mapped for reading only, as the compositor never writes to a client's pixels. A size of 0 or
  // less takes the same error path as a failed mapping.
  void* const data = size > 0 ? mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, fd, 0)
                              : MAP_FAILED;
  // The handler owns the descriptor it is given. Closing it is right on both paths, since a
  // mapping outlives its descriptor.
  close(fd);
  if (data == MAP_FAILED) {
    StateOf(client)->Error(shm, WL_SHM_ERROR_INVALID_FD, "cannot map the pool");
    return;
  }
  wl_resource* const resource = wl_resource_create(client, &wl_shm_pool_interface, 1, id);
  // The pool's share is a shared_ptr on the heap, because user data is a plain pointer. The
  // destroy handler gives up that share, and the memory goes once no buffer holds one.
  wl_resource_set_implementation(
      resource, &kPoolImplementation,
      new std::shared_ptr<Mapping>(new Mapping{data, static_cast<size_t>(size)}),
      [](wl_resource* pool) {
        delete static_cast<std::shared_ptr<Mapping>*>(wl_resource_get_user_data(pool));
      });
}
const struct wl_shm_interface kShmImplementation = {CreatePool};

void BindShm(wl_client* client, void*, uint32_t version, uint32_t id) {
  wl_resource* const resource = wl_resource_create(client, &wl_shm_interface, version, id);
  wl_resource_set_implementation(resource, &kShmImplementation, nullptr, nullptr);
  // These are the two formats CreateBuffer accepts; the lists must stay the same.
  wl_shm_send_format(resource, WL_SHM_FORMAT_XRGB8888);
  wl_shm_send_format(resource, WL_SHM_FORMAT_ARGB8888);
}

// Regions are taken and forgotten: nothing here asks where input goes.
const struct wl_region_interface kRegionImplementation = {
    Destroy, [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}};

// wl_surface.
void DestroySurface(wl_resource* resource) {
  Surface* const surface = SurfaceOf(resource);
  State* const state = StateOf(wl_resource_get_client(resource));
  // Its subsurface role, and its children, become inert.
  if (surface->sub != nullptr) surface->sub->surface = nullptr;
  // The subsurface objects themselves live on until the client destroys them.
  for (Subsurface* child : surface->children) child->parent = nullptr;
  // Must happen before the delete: Read follows the pointers in `toplevels`, and Release and
  // DestroyBuffer those in `surfaces`.
  state->toplevels.erase(std::remove(state->toplevels.begin(), state->toplevels.end(), surface),
                         state->toplevels.end());
  state->surfaces.erase(surface);
  delete surface;
}

// The entries are matched by position, so they must keep the protocol's request order. Damage is
// ignored, because Read composes the whole picture each time.
const struct wl_surface_interface kSurfaceImplementation = {
    Destroy,
    [](wl_client*, wl_resource* resource, wl_resource* buffer, int32_t, int32_t) {
      // Only staged: what is shown doesn't change until a commit. The attach offset isn't used.
      Surface* const surface = SurfaceOf(resource);
      surface->pending.attached = true;
      surface->pending.buffer = buffer;
    },
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    [](wl_client* client, wl_resource*, uint32_t id) {
      // Done at once: nothing here paces frames.
      wl_resource* const callback = wl_resource_create(client, &wl_callback_interface, 1, id);
      wl_callback_send_done(callback, 0);
      wl_resource_destroy(callback);
    },
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client* client, wl_resource* resource) { StateOf(client)->Commit(SurfaceOf(resource)); },
    [](wl_client* client, wl_resource* resource, int32_t transform) {
      // 0 is the normal orientation, the only one Draw can paint.
      if (transform != 0) StateOf(client)->Error(resource, WL_SURFACE_ERROR_INVALID_TRANSFORM, "no transforms here");
    },
    [](wl_client* client, wl_resource* resource, int32_t scale) {
      // Keeps 0 free to mean unchanged in SurfaceState, and keeps Commit from dividing by it.
      if (scale < 1) {
        StateOf(client)->Error(resource, WL_SURFACE_ERROR_INVALID_SCALE, "scale below 1");
        return;
      }
      SurfaceOf(resource)->pending.scale = scale;
    },
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, int32_t, int32_t) {}};

const struct wl_compositor_interface kCompositorImplementation = {
    [](wl_client* client, wl_resource* compositor, uint32_t id) {
      // A surface takes the version its compositor was bound at, which decides the requests the
      // client may send on it.
      wl_resource* const resource =
          wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(compositor), id);
      auto* const surface = new Surface(resource);
      // Listed from the start, so that Release and DestroyBuffer see buffers that are only
      // pending.
      StateOf(client)->surfaces.insert(surface);
      wl_resource_set_implementation(resource, &kSurfaceImplementation, surface, DestroySurface);
    },
    [](wl_client* client, wl_resource*, uint32_t id) {
      wl_resource* const resource = wl_resource_create(client, &wl_region_interface, 1, id);
      wl_resource_set_implementation(resource, &kRegionImplementation, nullptr, nullptr);
    }};

void BindCompositor(wl_client* client, void*, uint32_t version, uint32_t id) {
  wl_resource* const resource = wl_resource_create(client, &wl_compositor_interface, version, id);
  wl_resource_set_implementation(resource, &kCompositorImplementation, nullptr, nullptr);
}

// wl_subcompositor and wl_subsurface.
Subsurface* SubOf(wl_resource* resource) {
  return static_cast<Subsurface*>(wl_resource_get_user_data(resource));
}

void DestroySubsurface(wl_resource* resource) {
  Subsurface* const sub = SubOf(resource);
  // Unlinks both sides, skipping one whose surface was destroyed earlier.
  if (sub->parent != nullptr) {
    auto& siblings = sub->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), sub), siblings.end());
  }
  if (sub->surface != nullptr) {
    // The surface is free to take a subsurface role again, and its commits now apply directly.
    // What waited for the parent is dropped; a buffer in it still counts as held until the
    // surface's next commit.
    sub->surface->sub = nullptr;
    sub->surface->hasCache = false;
  }
  delete sub;
}

// Restacking requests are ignored, so children keep the order they were made in. Leaving sync mode
// applies nothing by itself: a cached state waits for the next commit of the surface or for the
// parent's state to be applied.
const struct wl_subsurface_interface kSubsurfaceImplementation = {
    Destroy,
    [](wl_client*, wl_resource* resource, int32_t x, int32_t y) {
      SubOf(resource)->pendingX = x;
      SubOf(resource)->pendingY = y;
    },
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client*, wl_resource* resource) { SubOf(resource)->sync = true; },
    [](wl_client*, wl_resource* resource) { SubOf(resource)->sync = false; }};

const struct wl_subcompositor_interface kSubcompositorImplementation = {
    Destroy, [](wl_client* client, wl_resource* subcompositor, uint32_t id, wl_resource* surface,
                wl_resource* parent) {
      Surface* const child = SurfaceOf(surface);
      Surface* const under = SurfaceOf(parent);
      // A surface has one role at a time, and being its own parent would make Draw recurse without
      // end.
      if (child == under || child->sub != nullptr || child->toplevel) {
        StateOf(client)->Error(subcompositor, WL_SUBCOMPOSITOR_ERROR_BAD_SURFACE,
                               "the surface has a role, or is its own parent");
        return;
      }
      wl_resource* const resource = wl_resource_create(client, &wl_subsurface_interface, 1, id);
      auto* const sub = new Subsurface(resource, child, under);
      child->sub = sub;
      // Goes on top of its siblings, but is drawn only after the parent's state is next applied,
      // when `added` is set.
      under->children.push_back(sub);
      wl_resource_set_implementation(resource, &kSubsurfaceImplementation, sub, DestroySubsurface);
    }};

void BindSubcompositor(wl_client* client, void*, uint32_t version, uint32_t id) {
  wl_resource* const resource = wl_resource_create(client, &wl_subcompositor_interface, version, id);
  wl_resource_set_implementation(resource, &kSubcompositorImplementation, nullptr, nullptr);
}

// wl_output.
void BindOutput(wl_client* client, void* data, uint32_t version, uint32_t id) {
  // The State comes straight from wl_global_create, so no lookup by client is needed.
  const auto* const state = static_cast<const State*>(data);
  wl_resource* const resource = wl_resource_create(client, &wl_output_interface, version, id);
  wl_resource_set_implementation(resource, nullptr, nullptr, nullptr);
  wl_output_send_geometry(resource, 0, 0, 0, 0, WL_OUTPUT_SUBPIXEL_NONE, "strict", "strict",
                          WL_OUTPUT_TRANSFORM_NORMAL);
  // The protocol gives the refresh rate in millihertz, so 60000 is 60 Hz.
  wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT, state->width, state->height, 60000);
  // Both events came with version 2, and a client bound at 1 has no handler for them. Done closes
  // the group.
  if (version >= 2) {
    wl_output_send_scale(resource, 1);
    wl_output_send_done(resource);
  }
}

// xdg-shell: toplevels only, each shown at the origin at the output's size.
const struct xdg_toplevel_interface kToplevelImplementation = {
    Destroy,
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client*, wl_resource*, const char*) {},
    [](wl_client*, wl_resource*, const char*) {},
    [](wl_client*, wl_resource*, wl_resource*, uint32_t, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, wl_resource*, uint32_t) {},
    [](wl_client*, wl_resource*, wl_resource*, uint32_t, uint32_t) {},
    [](wl_client*, wl_resource*, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, int32_t, int32_t) {},
    [](wl_client*, wl_resource*) {},
    [](wl_client*, wl_resource*) {},
    [](wl_client*, wl_resource*, wl_resource*) {},
    [](wl_client*, wl_resource*) {},
    [](wl_client*, wl_resource*) {}};

// Gives a surface the toplevel role and configures it at once, without waiting for the client's
// first commit. Acknowledgements aren't checked.
const struct xdg_surface_interface kXdgSurfaceImplementation = {
    Destroy,
    [](wl_client* client, wl_resource* xdgSurface, uint32_t id) {
      State* const state = StateOf(client);
      // The user data here is the wl_surface's Surface, not data of the xdg_surface's own.
      Surface* const surface = static_cast<Surface*>(wl_resource_get_user_data(xdgSurface));
      wl_resource* const toplevel = wl_resource_create(client, &xdg_toplevel_interface, 1, id);
      wl_resource_set_implementation(toplevel, &kToplevelImplementation, nullptr, nullptr);
      surface->toplevel = true;
      state->toplevels.push_back(surface);
      // An empty list: the toplevel is told its size but no state such as fullscreen.
      wl_array states;
      wl_array_init(&states);
      xdg_toplevel_send_configure(toplevel, state->width, state->height, &states);
      wl_array_release(&states);
      // Must follow the toplevel's configure, as it ends the sequence and tells the client to act
      // on it. Serials start at 1.
      xdg_surface_send_configure(xdgSurface, ++state->serial);
    },
    [](wl_client* client, wl_resource* xdgSurface, uint32_t, wl_resource*, wl_resource*) {
      StateOf(client)->Error(xdgSurface, XDG_WM_BASE_ERROR_ROLE, "no popups here");
    },
    [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    [](wl_client*, wl_resource*, uint32_t) {}};

const struct xdg_wm_base_interface kShellImplementation = {
    Destroy,
    [](wl_client* client, wl_resource* shell, uint32_t) {
      // Positioners serve only popups, which are refused as well.
      StateOf(client)->Error(shell, XDG_WM_BASE_ERROR_ROLE, "no positioners here");
    },
    [](wl_client* client, wl_resource*, uint32_t id, wl_resource* surface) {
      wl_resource* const resource = wl_resource_create(client, &xdg_surface_interface, 1, id);
      // The wl_surface's data, for get_toplevel; a surface destroyed first is the client's error.
      wl_resource_set_implementation(resource, &kXdgSurfaceImplementation, SurfaceOf(surface),
                                     nullptr);
    },
    [](wl_client*, wl_resource*, uint32_t) {}};

void BindShell(wl_client* client, void*, uint32_t, uint32_t id) {
  wl_resource* const resource = wl_resource_create(client, &xdg_wm_base_interface, 1, id);
  wl_resource_set_implementation(resource, &kShellImplementation, nullptr, nullptr);
}

}  // namespace

// Each early return leaves the thread unstarted, which Running reports, and the members at values
// the destructor can handle: a null display, a stop of -1, or an empty directory.
StrictCompositor::StrictCompositor(int width, int height) : state_(new State) {
  State& state = *state_;
  state.width = width;
  state.height = height;
  // An array and not a pointer to the literal, because mkdtemp writes the chosen name into it. A
  // directory of its own lets several compositors run side by side under the same socket name.
  char directory[] = "/tmp/avrootview-strict-XXXXXX";
  if (mkdtemp(directory) == nullptr) return;
  state.directory = directory;
  state.socket = state.directory + "/wayland-strict";
  const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // One byte less than the field, which was zeroed above, so the path stays terminated.
  std::strncpy(address.sun_path, state.socket.c_str(), sizeof address.sun_path - 1);
  // Once listen succeeds a client can connect, even before the thread runs; it waits in the
  // backlog until dispatched.
  if (listening < 0 || bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listening, 16) != 0) {
    if (listening >= 0) close(listening);
    return;
  }
  state.display = wl_display_create();
  {
    // Entered before the thread can dispatch a request, since StateOf throws for an unknown
    // display.
    Compositors& compositors = TheCompositors();
    std::lock_guard<std::mutex> lock(compositors.mutex);
    compositors.byDisplay[state.display] = &state;
  }
  // The display owns the descriptor from here on and closes it when destroyed, so the destructor
  // doesn't.
  wl_display_add_socket_fd(state.display, listening);
  // The number is the highest version offered, and so bounds which requests and events the tables
  // have to cover.
  wl_global_create(state.display, &wl_compositor_interface, 4, &state, BindCompositor);
  wl_global_create(state.display, &wl_subcompositor_interface, 1, &state, BindSubcompositor);
  wl_global_create(state.display, &wl_shm_interface, 1, &state, BindShm);
  wl_global_create(state.display, &wl_output_interface, 2, &state, BindOutput);
  wl_global_create(state.display, &xdg_wm_base_interface, 1, &state, BindShell);
  state.stop = eventfd(0, EFD_CLOEXEC);
  // The reference stays good because the State is on the heap and the destructor joins this thread
  // first.
  state.thread = std::thread([&state] {
    wl_event_loop* const loop = wl_display_get_event_loop(state.display);
    for (;;) {
      // Waits without the mutex, so that a test can read while the compositor is idle.
      pollfd fds[2] = {{wl_event_loop_get_fd(loop), POLLIN, 0}, {state.stop, POLLIN, 0}};
      poll(fds, 2, -1);
      // The stop signal wins over requests that arrived with it.
      if (fds[1].revents != 0) return;
      // Held over dispatch and flush alike. The timeout of 0 keeps the dispatch from blocking
      // while a test waits for the mutex.
      std::lock_guard<std::mutex> lock(state.mutex);
      wl_event_loop_dispatch(loop, 0);
      // Handlers only queue their events; without this a client would wait for configures and
      // releases still in the buffer.
      wl_display_flush_clients(state.display);
    }
  });
}

// Stops the thread before touching the display, which libwayland doesn't allow two threads to use
// at once. From then on no lock on the State is needed.
StrictCompositor::~StrictCompositor() {
  State& state = *state_;
  if (state.thread.joinable()) {
    const uint64_t one = 1;
    // Makes the endless poll return. An eventfd takes exactly 8 bytes, hence the uint64_t.
    [[maybe_unused]] const ssize_t written = write(state.stop, &one, sizeof one);
    state.thread.join();
  }
  if (state.display != nullptr) {
    // Runs the destroy handlers of whatever the clients left behind. They call StateOf, so the
    // entry in the map may be erased only afterwards.
    wl_display_destroy_clients(state.display);
    wl_display_destroy(state.display);
    Compositors& compositors = TheCompositors();
    std::lock_guard<std::mutex> lock(compositors.mutex);
    compositors.byDisplay.erase(state.display);
  }
  if (state.stop >= 0) close(state.stop);
  if (!state.directory.empty()) {
    std::error_code ignored;
    // The overload with an error code reports failure without throwing, as an exception must not
    // leave a destructor.
    std::filesystem::remove_all(state.directory, ignored);
  }
}

// True once the constructor got as far as starting the thread; it doesn't say whether a client is
// connected.
bool StrictCompositor::Running() const { return state_->thread.joinable(); }

const std::string& StrictCompositor::Socket() const { return state_->socket; }

// Composes the output from the committed states on the calling thread. The mutex keeps buffers and
// surfaces from being destroyed meanwhile. Pixels that nothing covers stay 0, which is black, and
// later toplevels cover earlier ones.
std::vector<COLORREF> StrictCompositor::Read() {
  State& state = *state_;
  std::lock_guard<std::mutex> lock(state.mutex);
  std::vector<COLORREF> out(static_cast<size_t>(state.width) * state.height, 0);
  for (const Surface* toplevel : state.toplevels) state.Draw(out, toplevel, 0, 0);
  return out;
}

// Counts the protocol objects of the connected clients, bound globals included, so a leak shows as
// a difference between two calls and not as a number by itself. Needs a running compositor,
// because the display is null otherwise.
int StrictCompositor::Objects() {
  State& state = *state_;
  std::lock_guard<std::mutex> lock(state.mutex);
  int count = 0;
  wl_client* client;
  wl_client_for_each(client, wl_display_get_client_list(state.display)) {
    wl_client_for_each_resource(
        client,
        [](wl_resource*, void* data) {
          ++*static_cast<int*>(data);
          return WL_ITERATOR_CONTINUE;
        },
        &count);
  }
  return count;
}

// Counts what State::Error posted; errors that libwayland raises by itself, such as for a
// malformed request, aren't included.
int StrictCompositor::Errors() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->errors;
}

}  // namespace korvane::av::drawing::soft::testing
