// What the test host takes from the system and from the platform's C runtime, declared by hand:
// there are no platform headers on the build machine, and the host uses no standard library.
#ifndef AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_SYSTEM_H
#define AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_SYSTEM_H

#include <stddef.h>
#include <stdint.h>

// On x86 the called function removes its own arguments from the stack, so a declaration without
// this would unbalance it; on x64 the compiler ignores the keyword.
#define HOST_WINAPI __stdcall
#define HOST_IMPORT __declspec(dllimport)

// Distinct incomplete types keep a window from being passed where a device context is expected;
// HMODULE, a plain void pointer, has no such check.
typedef struct HWND__* HWND;
typedef struct HDC__* HDC;
typedef void* HMODULE;
// unsigned long is 32 bits wide on this platform, on x64 too.
typedef unsigned long COLORREF;

// The system reads this record by offset, so the order and width of the fields must stay as they
// are.
struct WindowClass {  // WNDCLASSA
  uint32_t style;
  intptr_t(HOST_WINAPI* windowProcedure)(HWND, uint32_t, uintptr_t, intptr_t);
  int32_t classExtra;
  int32_t windowExtra;
  HMODULE instance;
  void* icon;
  void* cursor;
  void* background;
  const char* menuName;
  const char* className;
};

struct Message {  // MSG
  HWND window;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  uint32_t time;
  int32_t x;
  int32_t y;
};

struct HeapEntry {  // PROCESS_HEAP_ENTRY
  void* data;
  uint32_t dataSize;
  uint8_t overhead;
  uint8_t regionIndex;
  uint16_t flags;
  // The flags tell which member applies. Both take 16 bytes on x86 and 24 on x64, so the record's
  // size does not depend on the choice.
  union {
    struct {
      void* memory;
      uint32_t reserved[3];
    } block;
    struct {
      uint32_t committedSize;
      uint32_t uncommittedSize;
      void* firstBlock;
      void* lastBlock;
    } region;
  } details;
};
// On x64, 16 bytes come before the union's 24; on x86, 12 come before 16.
static_assert(sizeof(HeapEntry) == (sizeof(void*) == 8 ? 40 : 28));
// One bit among several, so it is tested with a mask: HeapWalk also reports free blocks and whole
// regions, which do not carry it.
constexpr uint16_t kHeapEntryBusy = 0x0004;

struct MemoryRegion {  // MEMORY_BASIC_INFORMATION
  void* base;
  void* allocationBase;
  uint32_t allocationProtect;
  size_t regionSize;
  uint32_t state;
  uint32_t protect;
  uint32_t type;
};
// On x64 four bytes of padding precede regionSize and four follow type, giving 48; on x86 seven
// fields of four bytes give 28.
static_assert(sizeof(MemoryRegion) == (sizeof(void*) == 8 ? 48 : 28));
constexpr uint32_t kMemoryCommitted = 0x1000;
constexpr uint32_t kMemoryPrivate = 0x20000;

extern "C" {
HOST_IMPORT void HOST_WINAPI ExitProcess(uint32_t code);
HOST_IMPORT void* HOST_WINAPI GetProcAddress(HMODULE module, const char* name);
HOST_IMPORT void* HOST_WINAPI GetProcessHeap(void);
HOST_IMPORT void* HOST_WINAPI GetStdHandle(uint32_t which);
HOST_IMPORT int HOST_WINAPI HeapValidate(void* heap, uint32_t flags, const void* block);
HOST_IMPORT int HOST_WINAPI HeapWalk(void* heap, HeapEntry* entry);
HOST_IMPORT HMODULE HOST_WINAPI LoadLibraryA(const char* name);
HOST_IMPORT int HOST_WINAPI QueryPerformanceCounter(int64_t* count);
HOST_IMPORT int HOST_WINAPI QueryPerformanceFrequency(int64_t* frequency);
HOST_IMPORT void HOST_WINAPI Sleep(uint32_t milliseconds);
// Returns the number of bytes written to the region record, and zero on failure, which
// CommittedPrivateBytes takes as the end of its walk.
HOST_IMPORT size_t HOST_WINAPI VirtualQuery(const void* address, MemoryRegion* region,
                                            size_t size);
HOST_IMPORT int HOST_WINAPI WriteFile(void* file, const void* bytes, uint32_t count,
                                      uint32_t* written, void* overlapped);

HOST_IMPORT HWND HOST_WINAPI CreateWindowExA(uint32_t exStyle, const char* className,
                                             const char* title, uint32_t style, int32_t x,
                                             int32_t y, int32_t width, int32_t height,
                                             HWND parent, void* menu, HMODULE instance,
                                             void* parameter);
HOST_IMPORT intptr_t HOST_WINAPI DefWindowProcA(HWND window, uint32_t message, uintptr_t wParam,
                                                intptr_t lParam);
HOST_IMPORT int HOST_WINAPI DestroyWindow(HWND window);
HOST_IMPORT intptr_t HOST_WINAPI DispatchMessageA(const Message* message);
HOST_IMPORT HDC HOST_WINAPI GetDC(HWND window);
// Does not wait: it returns zero when no message is pending, which ends PumpMessages.
HOST_IMPORT int HOST_WINAPI PeekMessageA(Message* message, HWND window, uint32_t first,
                                         uint32_t last, uint32_t remove);
// Returns an atom for the class, zero on failure.
HOST_IMPORT uint16_t HOST_WINAPI RegisterClassA(const WindowClass* windowClass);
HOST_IMPORT int HOST_WINAPI ReleaseDC(HWND window, HDC dc);

HOST_IMPORT int HOST_WINAPI GdiFlush(void);
HOST_IMPORT COLORREF HOST_WINAPI GetPixel(HDC dc, int32_t x, int32_t y);

// The platform's C runtime: a host built against it allocates its strings here.
HOST_IMPORT void* __cdecl malloc(size_t bytes);
// Takes only blocks from this same runtime's malloc; a block from another heap would corrupt it.
HOST_IMPORT void __cdecl free(void* block);
HOST_IMPORT size_t __cdecl _msize(void* block);
// The heap behind malloc, as HeapWalk and HeapValidate need it.
HOST_IMPORT void* __cdecl _get_heap_handle(void);
HOST_IMPORT void __cdecl _purecall(void);
}

#endif  // AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_SYSTEM_H
