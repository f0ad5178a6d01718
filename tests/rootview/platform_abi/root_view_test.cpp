// The root view through its dispatch table: each slot reaches its operation; identifiers of every
// storage class cross by value and come back into the host's strings; nothing leaks over cycles.
#include "host_check.h"
#include "host_support.h"

namespace {

PlatformString Text(const char* text) { return PlatformString(text, __builtin_strlen(text)); }

// `length` bytes of letters; one zero byte inside when asked.
PlatformString Identifier(uint32_t length, bool zeroInside = false) {
  char* bytes = static_cast<char*>(malloc(length + 1));
  for (uint32_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  if (zeroInside && length > 7) bytes[7] = '\0';
  PlatformString identifier(bytes, length);
  free(bytes);
  return identifier;
}

const void* DispatchPointer(const HostRootView* view) {
  return *reinterpret_cast<const void* const*>(view);
}

}  // namespace

void TestRootViewSlots() {
  HostRootView* view = Module().createInstance();
  HostRootView* other = Module().createInstanceMember();
  HOST_CHECK(view != nullptr && other != nullptr && view != other);
  HOST_CHECK(DispatchPointer(view) == DispatchPointer(other));
  HOST_CHECK_EQ(view->GetRendererKind(), 2);
  HOST_CHECK_EQ(view->GetViewCount(), 0);
  HOST_CHECK(!view->Init(nullptr));
  HostWindow window(8, 8);
  HOST_CHECK(view->Init(window.Handle()));

  const HostViewLayout camera = Layout(7, true, 1, -2, 3, 4, 5);
  const HostViewLayout screen = Layout(kFit, false, 0, 0, 8, 8, 0);
  view->SetView(Text("camera"), 1, &camera, false);
  view->SetView(Text("screen"), 2, &screen, true);
  HOST_CHECK_EQ(view->GetViewCount(), 2);
  HOST_CHECK(view->HasView(Text("camera"), 1));
  HOST_CHECK(!view->HasView(Text("camera"), 2));
  HOST_CHECK(!other->HasView(Text("camera"), 1));

  // Drawing order: the lower zOrder first. Every field comes back as set; the padding behind
  // fullscreen, which the host's record holds, is not written.
  PlatformString identifier = Text("before");
  int32_t videoSrcType = -1;
  HostViewLayout layout;
  __builtin_memset(&layout, 0xAB, sizeof layout);
  HOST_CHECK(view->GetView(1, &identifier, &videoSrcType, &layout));
  HOST_CHECK(identifier.Equals("camera", 6));
  HOST_CHECK_EQ(videoSrcType, 1);
  HOST_CHECK(__builtin_memcmp(&layout, &camera, 4) == 0 && layout.fullscreen);
  HOST_CHECK(layout.x == 1 && layout.y == -2 && layout.width == 3 && layout.height == 4 &&
             layout.zOrder == 5);
  HOST_CHECK(reinterpret_cast<const uint8_t*>(&layout)[5] == 0xAB &&
             reinterpret_cast<const uint8_t*>(&layout)[7] == 0xAB);
  HOST_CHECK(view->GetView(0, &identifier, &videoSrcType, &layout));
  HOST_CHECK(identifier.Equals("screen", 6) && videoSrcType == 2 && layout.mode == kFit);
  // Out of range: nothing written.
  const uint32_t outOfRange[] = {2, 0xFFFFFFFF};
  for (uint32_t index : outOfRange) {
    HOST_CHECK(!view->GetView(index, &identifier, &videoSrcType, &layout));
    HOST_CHECK(identifier.Equals("screen", 6) && videoSrcType == 2);
  }

  view->RemoveView(Text("screen"), 2, true);
  HOST_CHECK_EQ(view->GetViewCount(), 1);
  HOST_CHECK(!view->HasView(Text("screen"), 2));
  view->RemoveAllViews(true);
  HOST_CHECK_EQ(view->GetViewCount(), 0);
  view->Uninit();

  // Each root view is one block of the runtime's heap, freed once: by Release, or by the deleting
  // destructor when asked to free; without the request the host frees the storage itself.
  const uint32_t withBoth = RuntimeBlocksInUse();
  view->Release();
  HOST_CHECK_EQ(RuntimeBlocksInUse(), withBoth - 1);
  HOST_CHECK(other->DeletingDestructor(0) == other);
  HOST_CHECK_EQ(RuntimeBlocksInUse(), withBoth - 1);
  free(other);
  HOST_CHECK_EQ(RuntimeBlocksInUse(), withBoth - 2);
  HostRootView* third = Module().createInstance();
  HOST_CHECK_EQ(RuntimeBlocksInUse(), withBoth - 1);
  HOST_CHECK(third->DeletingDestructor(1) == third);
  HOST_CHECK_EQ(RuntimeBlocksInUse(), withBoth - 2);
  HOST_CHECK(HeapsValid());
}

void TestIdentifiers() {
  HostWindow window(4, 4);
  HostRootView* view = Module().createInstance();
  HOST_CHECK(view->Init(window.Handle()));
  const HostViewLayout whole = Layout(kStretch, true, 0, 0, 0, 0, 0);
  const struct {
    uint32_t length;
    bool zeroInside;
  } cases[] = {{0, false}, {15, false}, {16, true}, {4095, false}, {4096, false}, {70000, false}};
  uint8_t colour = 0x20;
  for (const auto& c : cases) {
    Trace("identifier of %u bytes", c.length);
    const PlatformString identifier = Identifier(c.length, c.zeroInside);
    const bool declared = c.length > 0;
    view->SetView(identifier, 3, &whole, false);
    HOST_CHECK_EQ(view->GetViewCount(), declared ? 1 : 0);
    HOST_CHECK_EQ(view->HasView(identifier, 3), declared);
    HOST_CHECK(!view->HasView(identifier, 4));
    if (c.length > 1) HOST_CHECK(!view->HasView(PlatformString(identifier.Data(), c.length - 1), 3));

    if (declared) {
      // The frame's identifier is read where the host keeps it; the redraw shows the picture.
      colour = static_cast<uint8_t>(colour + 0x20);
      uint8_t pixels[2 * 2 * 3];
      __builtin_memset(pixels, colour, sizeof pixels);
      const HostVideoFrame frame = Frame(identifier, 3, 2, 2, 0, pixels);
      view->RenderFrame(&frame);
      view->SetView(identifier, 3, &whole, true);
      HOST_CHECK_EQ(window.Pixel(1, 1), colour * 0x010101u);
    }

    // Into host strings that held nothing, a short, a long and a big text: each comes back with
    // the identifier in storage that the host's library can grow, shrink and free.
    const PlatformString before[] = {PlatformString(), Identifier(3), Identifier(100),
                                     Identifier(5000)};
    for (const PlatformString& held : before) {
      PlatformString out(held);
      int32_t videoSrcType = -1;
      HostViewLayout layout{};
      HOST_CHECK_EQ(view->GetView(0, &out, &videoSrcType, &layout), declared);
      const PlatformString& expected = declared ? identifier : held;
      HOST_CHECK(out.Equals(expected.Data(), expected.Size()));
      HOST_CHECK(out.Valid());
      HOST_CHECK_EQ(videoSrcType, declared ? 3 : -1);
      out.Append('x', 9000);
      HOST_CHECK(out.Valid());
      out.Assign("ab", 2);
      out.ShrinkToFit();
      HOST_CHECK(out.Valid() && out.Capacity() == 15);
    }

    view->RemoveView(identifier, 3, false);
    HOST_CHECK(!view->HasView(identifier, 3));
    HOST_CHECK_EQ(view->GetViewCount(), 0);
  }
  view->Uninit();
  view->Release();
  HOST_CHECK(HeapsValid());
}

void TestMemoryCycles() {
  const PlatformString big = Identifier(70000);
  const PlatformString withZero = Identifier(16, true);
  const HostViewLayout whole = Layout(kStretch, true, 0, 0, 0, 0, 0);
  uint8_t pixels[2 * 2 * 3] = {};
  const auto cycle = [&](int index) {
    HostRootView* view = (index % 2 == 0 ? Module().createInstance : Module().createInstanceMember)();
    view->SetView(big, 1, &whole, false);
    view->SetView(withZero, 2, &whole, false);
    const HostVideoFrame frame = Frame(big, 1, 2, 2, index % 4, pixels);
    view->RenderFrame(&frame);
    HOST_CHECK(view->HasView(big, 1));
    PlatformString out = Identifier(5000);
    int32_t videoSrcType = 0;
    HostViewLayout layout{};
    HOST_CHECK(view->GetView(0, &out, &videoSrcType, &layout) && out.Size() == 70000);
    view->RemoveView(big, 1, false);
    view->RemoveAllViews(false);
    view->Release();
  };
  for (int i = 0; i < 200; ++i) cycle(i);
  const uint32_t blocks = RuntimeBlocksInUse();
  const uint64_t committed = CommittedPrivateBytes();
  // Less than one byte a cycle: a leak of any block a cycle shows as far more. Checked on the
  // way too, so that a leak ends the loop before it runs out of address space.
  constexpr int64_t kAllowedGrowth = 8192;
  int64_t grown = 0;
  int cycles = 0;
  while (cycles < 10000 && grown <= kAllowedGrowth && Failures() == 0) {
    cycle(cycles++);
    if (cycles % 500 == 0) grown = static_cast<int64_t>(CommittedPrivateBytes() - committed);
  }
  Print("    committed private memory after %d more cycles: %d bytes more", cycles,
        static_cast<int32_t>(grown));
  HOST_CHECK(grown <= kAllowedGrowth);
  HOST_CHECK_EQ(RuntimeBlocksInUse(), blocks);
  HOST_CHECK(HeapsValid());
}
