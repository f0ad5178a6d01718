// A host built the way the platform's own hosts are built (clang in the platform's C++ ABI,
// ucrtbase.dll's heap, no standard library of its own kind beyond the string it declares), which
// loads avrootview.dll from its folder and drives it through the dispatch tables.
#include "host_check.h"
#include "host_support.h"

const LoadedModule& Module() {
  static LoadedModule loaded{};
  if (loaded.module == nullptr) {
    loaded.module = LoadLibraryA("avrootview.dll");
    if (loaded.module == nullptr) {
      Print("FAIL: avrootview.dll does not load");
      ExitProcess(2);
    }
    loaded.createInstance = reinterpret_cast<HostRootView* (*)()>(
        GetProcAddress(loaded.module, "AVAPI_CreateInstance"));
    loaded.createInstanceMember = reinterpret_cast<HostRootView* (*)()>(
        GetProcAddress(loaded.module, kFactoryMemberName));
    if (loaded.createInstance == nullptr || loaded.createInstanceMember == nullptr) {
      Print("FAIL: the factory is not exported under both names");
      ExitProcess(2);
    }
  }
  return loaded;
}

namespace {

int RunAll() {
  const struct {
    const char* name;
    void (*run)();
  } groups[] = {
      {"export table", &TestExportTable},
      {"interface members and tables", &TestInterfaceMembers},
      {"header as a host sees it", &TestHeaderAsAHostSeesIt},
      {"root view slots", &TestRootViewSlots},
      {"identifiers", &TestIdentifiers},
      {"memory over cycles", &TestMemoryCycles},
      {"pixels", &TestPixels},
      {"diagnostics", &TestDiagnostics},
  };
  for (const auto& group : groups) {
    const int before = Failures();
    Trace("");
    group.run();
    Print("%s %s", Failures() == before ? "ok  " : "FAIL", group.name);
  }
  HOST_CHECK(HeapsValid());
  Print("%d failure(s)", Failures());
  return Failures() == 0 ? 0 : 1;
}

}  // namespace

extern "C" void mainCRTStartup() { ExitProcess(static_cast<uint32_t>(RunAll())); }
