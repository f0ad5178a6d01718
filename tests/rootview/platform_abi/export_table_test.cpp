// The module's export table and the interface family's members and tables, as a host finds them
// by name: exactly the 141 names of the family in the platform's decoration, each member doing
// what a host relies on, and the three diagnostics functions.
#include "host_check.h"
#include "host_support.h"

namespace {

struct ClassRecord {
  const char* name;
  const char* primaryBase;  // "AV_NO_BASE" for none
  int slots;
  int mixins;
};

const ClassRecord kClasses[] = {
#define AV_INTERFACE(Class, Base, slots, mixins) {#Class, #Base, slots, mixins},
#include "rootview/interface_classes.inc"
#undef AV_INTERFACE
};

const char* const kMixins[] = {"AVSupportVideoPreview", "AVSupportVideoPreTreatment"};

const ClassRecord& ClassNamed(const char* name) {
  for (const ClassRecord& record : kClasses) {
    if (__builtin_strcmp(record.name, name) == 0) return record;
  }
  Fail(__FILE__, __LINE__, "a class that the class list does not hold");
  return kClasses[0];
}

bool HasBase(const ClassRecord& record) {
  return __builtin_strcmp(record.primaryBase, "AV_NO_BASE") != 0;
}

struct Name {
  char text[1024];
};

// The decorated names of the platform's compiler. The destructor is protected and virtual ("M"),
// the rest public ("Q"). On x86 member functions are __thiscall ("AE"); on x64 `this` and every
// pointer and reference are marked 64-bit ("EAA", "AEBV", "AEAV").
enum class Member { kDefaultConstructor, kCopyConstructor, kCopyAssignment, kDestructor };

Name MemberName(const ClassRecord& record, Member member) {
  static const char* const kX86[] = {
      "??0%s@av@korvane@@QAE@XZ", "??0%s@av@korvane@@QAE@ABV012@@Z",
      "??4%s@av@korvane@@QAEAAV012@ABV012@@Z", "??1%s@av@korvane@@MAE@XZ"};
  static const char* const kX64[] = {
      "??0%s@av@korvane@@QEAA@XZ", "??0%s@av@korvane@@QEAA@AEBV012@@Z",
      "??4%s@av@korvane@@QEAAAEAV012@AEBV012@@Z", "??1%s@av@korvane@@MEAA@XZ"};
  const char* const* formats = sizeof(void*) == 8 ? kX64 : kX86;
  Name name;
  Format(name.text, formats[static_cast<int>(member)], record.name);
  return name;
}

// Part 0 is the primary part, named after the primary base when the class has mix-ins; part k
// the k-th mix-in.
Name TableName(const ClassRecord& record, int part) {
  Name name;
  if (record.mixins == 0) {
    Format(name.text, "??_7%s@av@korvane@@6B@", record.name);
  } else {
    Format(name.text, "??_7%s@av@korvane@@6B%s@12@@", record.name,
           part == 0 ? record.primaryBase : kMixins[part - 1]);
  }
  return name;
}

int TableSlots(const ClassRecord& record, int part) {
  return part == 0 ? record.slots : ClassNamed(kMixins[part - 1]).slots;
}

void* Export(const char* name) { return GetProcAddress(Module().module, name); }

const void* Table(const ClassRecord& record, int part) {
  return Export(TableName(record, part).text);
}

// The table of the class at the root of the primary chain: what the primary pointer holds once
// every destructor of the chain has run.
const void* RootTable(const ClassRecord& record) {
  const ClassRecord* root = &record;
  while (HasBase(*root)) root = &ClassNamed(root->primaryBase);
  return Table(*root, 0);
}

// The names in the export directory of the loaded module.
struct ExportedNames {
  const char* const* names;  // relative to base
  const uint8_t* base;
  uint32_t count;
  const char* At(uint32_t index) const {
    return reinterpret_cast<const char*>(base + reinterpret_cast<const uint32_t*>(names)[index]);
  }
};

// The export directory is the first entry of the optional header's data directories, which start
// 96 bytes into a PE32 optional header and 112 bytes into a PE32+ one.
bool IsPe32Plus(const uint8_t* base) {
  const uint32_t header = *reinterpret_cast<const uint32_t*>(base + 0x3C);
  return *reinterpret_cast<const uint16_t*>(base + header + 24) == 0x20B;
}

ExportedNames ReadExportDirectory(HMODULE module) {
  const uint8_t* base = static_cast<const uint8_t*>(module);
  const uint32_t header = *reinterpret_cast<const uint32_t*>(base + 0x3C);
  const uint32_t directories = header + 24 + (IsPe32Plus(base) ? 112 : 96);
  const uint32_t directory = *reinterpret_cast<const uint32_t*>(base + directories);
  const uint32_t* fields = reinterpret_cast<const uint32_t*>(base + directory);
  return {reinterpret_cast<const char* const*>(base + fields[8]), base, fields[6]};
}

bool Exported(const ExportedNames& table, const char* name) {
  for (uint32_t i = 0; i < table.count; ++i) {
    if (__builtin_strcmp(table.At(i), name) == 0) return true;
  }
  return false;
}

template <typename Visit>
void ForEachExpectedName(Visit visit) {
  for (const ClassRecord& record : kClasses) {
    const Member members[] = {Member::kDefaultConstructor, Member::kCopyConstructor,
                              Member::kCopyAssignment, Member::kDestructor};
    for (Member member : members) {
      visit(MemberName(record, member).text);
    }
    for (int part = 0; part <= record.mixins; ++part) visit(TableName(record, part).text);
  }
  visit(kFactoryMemberName);
  visit("AVAPI_CreateInstance");
  visit("AVAPI_SetDiagnosticCallback");
  visit("AVAPI_GetStatistics");
  visit("AVAPI_GetVersion");
}

// An operation slot holds the runtime's handler, or the import thunk that jumps to it: an
// indirect jump through the import's slot, whose address follows the opcode on x86 and is
// relative to the next instruction on x64.
bool ReachesPureCall(const void* entry) {
  void* const handler = GetProcAddress(LoadLibraryA("ucrtbase.dll"), "_purecall");
  if (entry == handler) return true;
  const uint8_t* code = static_cast<const uint8_t*>(entry);
  if (code[0] != 0xFF || code[1] != 0x25) return false;
  uint32_t operand = 0;
  __builtin_memcpy(&operand, code + 2, sizeof operand);
  uintptr_t slot = operand;
  if (sizeof(void*) == 8) {
    slot = reinterpret_cast<uintptr_t>(code + 6) + static_cast<int32_t>(operand);
  }
  return *reinterpret_cast<void* const*>(slot) == handler;
}

using Constructor = void*(__attribute__((thiscall))*)(void* self);
using CopyMember = void*(__attribute__((thiscall))*)(void* self, const void* other);
using Destructor = void(__attribute__((thiscall))*)(void* self);
using DeletingDestructor = void*(__attribute__((thiscall))*)(void* self, unsigned flags);

template <typename Function>
Function MemberOf(const ClassRecord& record, Member member) {
  return reinterpret_cast<Function>(Export(MemberName(record, member).text));
}

DeletingDestructor SlotZero(const void* pointerToPart) {
  const DeletingDestructor* table = *static_cast<const DeletingDestructor* const*>(pointerToPart);
  return table[0];
}

// Each dispatch pointer of the object holds the class's table of that part.
bool HoldsTables(const ClassRecord& record, const void* object) {
  const void* const* pointers = static_cast<const void* const*>(object);
  for (int part = 0; part <= record.mixins; ++part) {
    if (pointers[part] != Table(record, part)) return false;
  }
  return true;
}

// After the destructors: the primary chain's root table and each mix-in's own.
bool HoldsRootTables(const ClassRecord& record, const void* object) {
  const void* const* pointers = static_cast<const void* const*>(object);
  if (pointers[0] != RootTable(record)) return false;
  for (int part = 1; part <= record.mixins; ++part) {
    if (pointers[part] != Table(ClassNamed(kMixins[part - 1]), 0)) return false;
  }
  return true;
}

void* Filled(uint32_t bytes, uint8_t fill) {
  void* block = malloc(bytes);
  __builtin_memset(block, fill, bytes);
  return block;
}

void CheckTables(const ClassRecord& record) {
  for (int part = 0; part <= record.mixins; ++part) {
    const void* const* table = static_cast<const void* const*>(Table(record, part));
    HOST_CHECK(table != nullptr);
    if (table == nullptr) return;
    HOST_CHECK(!ReachesPureCall(table[0]));
    for (int slot = 1; slot < TableSlots(record, part); ++slot) {
      if (!ReachesPureCall(table[slot])) {
        Fail(__FILE__, __LINE__, "an operation slot that does not reach the runtime's _purecall");
        Print("    table part %d, slot %d", part, slot);
      }
    }
  }
}

void CheckSpecialMembers(const ClassRecord& record) {
  const uint32_t size = (1 + record.mixins) * sizeof(void*);
  const auto construct = MemberOf<Constructor>(record, Member::kDefaultConstructor);
  const auto copyConstruct = MemberOf<CopyMember>(record, Member::kCopyConstructor);
  const auto copyAssign = MemberOf<CopyMember>(record, Member::kCopyAssignment);
  const auto destroy = MemberOf<Destructor>(record, Member::kDestructor);

  void* object = Filled(size, 0xCD);
  void* copy = Filled(size, 0xCD);
  void* garbage = Filled(size, 0x11);
  HOST_CHECK(construct(object) == object);
  HOST_CHECK(HoldsTables(record, object));
  // The copy reads nothing from its source, and assignment changes nothing.
  HOST_CHECK(copyConstruct(copy, garbage) == copy);
  HOST_CHECK(HoldsTables(record, copy));
  HOST_CHECK(copyAssign(object, garbage) == object);
  HOST_CHECK(HoldsTables(record, object));
  destroy(copy);
  HOST_CHECK(HoldsRootTables(record, copy));
  free(object);
  free(copy);
  free(garbage);
}

// Slot 0 of every table of the class frees the whole object exactly once; for an array, every
// element is destroyed and the block that starts at the count (a size_t: 4 bytes on x86, 8 on
// x64) is freed.
void CheckDeletingDestructors(const ClassRecord& record) {
  const uint32_t size = (1 + record.mixins) * sizeof(void*);
  const auto construct = MemberOf<Constructor>(record, Member::kDefaultConstructor);
  for (int part = 0; part <= record.mixins; ++part) {
    const uint32_t before = RuntimeBlocksInUse();
    void* object = construct(malloc(size));
    void* partPointer = static_cast<void**>(object) + part;
    HOST_CHECK(SlotZero(partPointer)(partPointer, 1) == object);
    HOST_CHECK_EQ(RuntimeBlocksInUse(), before);
  }

  constexpr uint32_t kCount = 3;
  size_t* block = static_cast<size_t*>(malloc(sizeof(size_t) + kCount * size));
  *block = kCount;
  char* elements = reinterpret_cast<char*>(block + 1);
  for (uint32_t i = 0; i < kCount; ++i) construct(elements + i * size);
  // Destroyed, not freed: every element then holds its root tables.
  HOST_CHECK(SlotZero(elements)(elements, 2) == block);
  for (uint32_t i = 0; i < kCount; ++i) HOST_CHECK(HoldsRootTables(record, elements + i * size));
  const uint32_t before = RuntimeBlocksInUse();
  for (uint32_t i = 0; i < kCount; ++i) construct(elements + i * size);
  HOST_CHECK(SlotZero(elements)(elements, 3) == block);
  HOST_CHECK_EQ(RuntimeBlocksInUse(), before - 1);
}

}  // namespace

void TestExportTable() {
  const ExportedNames table = ReadExportDirectory(Module().module);
  uint32_t expected = 0;
  ForEachExpectedName([&](const char* name) {
    ++expected;
    if (!Exported(table, name)) {
      Fail(__FILE__, __LINE__, "a name missing from the export table");
      Print("    %s", name);
    }
  });
  HOST_CHECK_EQ(expected, 144u);
  HOST_CHECK_EQ(table.count, expected);
  for (uint32_t i = 0; i < table.count; ++i) {
    bool known = false;
    ForEachExpectedName([&](const char* name) { known |= __builtin_strcmp(name, table.At(i)) == 0; });
    if (!known) {
      Fail(__FILE__, __LINE__, "an export that is no member of the family");
      Print("    %s", table.At(i));
    }
  }
  Print("    %u names exported", table.count);
}

void TestInterfaceMembers() {
  for (const ClassRecord& record : kClasses) {
    Trace("class %s", record.name);
    CheckTables(record);
    CheckSpecialMembers(record);
    CheckDeletingDestructors(record);
  }
  HOST_CHECK(HeapsValid());
}
