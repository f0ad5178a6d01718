// The interface family's exports in the platform's ABI, made from the class list: for every class
// its default constructor, copy constructor, copy assignment and protected virtual destructor,
// and its dispatch tables, under the names the platform's compiler gives them.
//
// They are written out by hand rather than left to the compiler, which would fill the destructor
// slot of an abstract class's table with a trap and knows no deleting destructor for arrays. The
// compiler's own names for the members are checked against these by a host that links to them
// (tests/rootview/platform_abi).
//
// An object of an interface class is its dispatch pointers: the primary one, then one for each
// mix-in part. Every table starts with the class's deleting destructor; in a mix-in part's table
// it first steps back to the start of the whole object. Every operation slot holds the runtime's
// handler for calls of pure operations.
#include <stdint.h>

#include "rootview/platform_abi/decorated_names.h"
#include "rootview/platform_abi/deleting_destructor.h"
#include "rootview/platform_abi/interface_members.h"
#include "rootview/platform_abi/runtime.h"

#define AV_EXPORT __declspec(dllexport)

namespace korvane::av::platform {

using DeletingDestructor = void*(AV_THISCALL*)(void* self, unsigned flags);
using PureOperation = void(__cdecl*)();

template <int Slots>
struct Table {
  DeletingDestructor destroy;
  PureOperation operations[Slots - 1];
};

template <int Slots>
constexpr Table<Slots> MakeTable(DeletingDestructor destroy) {
  Table<Slots> table{};
  table.destroy = destroy;
  for (PureOperation& operation : table.operations) operation = &RuntimePureCall;
  return table;
}

// What the constructors and destructors of a class set and run.
struct ClassParts {
  const ClassParts* primaryBase;  // null for a class without a base
  int mixins;                     // parts after the primary one
  const void* tables[3];          // the dispatch pointer of each part
};

void SetDispatchPointers(const ClassParts& parts, void* self) {
  const void** pointers = static_cast<const void**>(self);
  for (int part = 0; part <= parts.mixins; ++part) pointers[part] = parts.tables[part];
}

extern const ClassParts AVSupportVideoPreview_Parts;
extern const ClassParts AVSupportVideoPreTreatment_Parts;

// A destructor: while it runs the object has its class's tables; then the bases' destructors
// run, the last base first, so that at the end every pointer holds its root class's table.
void DestroyParts(const ClassParts& parts, void* self) {
  SetDispatchPointers(parts, self);
  void** pointers = static_cast<void**>(self);
  if (parts.mixins >= 2) DestroyParts(AVSupportVideoPreTreatment_Parts, pointers + 2);
  if (parts.mixins >= 1) DestroyParts(AVSupportVideoPreview_Parts, pointers + 1);
  if (parts.primaryBase != nullptr) DestroyParts(*parts.primaryBase, self);
}

// The slot counts of every class, for the mix-in parts' tables.
#define AV_INTERFACE(Class, Base, slots, mixins) constexpr int Class##_Slots = slots;
#include "rootview/interface_classes.inc"
#undef AV_INTERFACE

// The tables of the mix-in parts, by the number of parts.
#define AV_DECLARE_PART_TABLES_0(Class)
#define AV_DECLARE_PART_TABLES_1(Class)                                                      \
  void* AV_THISCALL Class##_DeleteFromPreviewPart(void* part, unsigned flags);               \
  AV_EXPORT extern const Table<AVSupportVideoPreview_Slots> Class##_PreviewPartTable __asm__( \
      AV_PREVIEW_TABLE_NAME(Class));
#define AV_DECLARE_PART_TABLES_2(Class)                                              \
  AV_DECLARE_PART_TABLES_1(Class)                                                    \
  void* AV_THISCALL Class##_DeleteFromPreTreatmentPart(void* part, unsigned flags);  \
  AV_EXPORT extern const Table<AVSupportVideoPreTreatment_Slots>                     \
      Class##_PreTreatmentPartTable __asm__(AV_PRE_TREATMENT_TABLE_NAME(Class));

#define AV_PART_TABLES_0(Class) &Class##_PrimaryTable, nullptr, nullptr
#define AV_PART_TABLES_1(Class) &Class##_PrimaryTable, &Class##_PreviewPartTable, nullptr
#define AV_PART_TABLES_2(Class) \
  &Class##_PrimaryTable, &Class##_PreviewPartTable, &Class##_PreTreatmentPartTable

#define AV_DEFINE_PART_TABLES_0(Class)
#define AV_DEFINE_PART_TABLES_1(Class)                                                         \
  void* AV_THISCALL Class##_DeleteFromPreviewPart(void* part, unsigned flags) {                \
    return Class##_Delete(static_cast<void**>(part) - 1, flags);                              \
  }                                                                                            \
  const Table<AVSupportVideoPreview_Slots> Class##_PreviewPartTable =                          \
      MakeTable<AVSupportVideoPreview_Slots>(&Class##_DeleteFromPreviewPart);
#define AV_DEFINE_PART_TABLES_2(Class)                                                         \
  AV_DEFINE_PART_TABLES_1(Class)                                                               \
  void* AV_THISCALL Class##_DeleteFromPreTreatmentPart(void* part, unsigned flags) {           \
    return Class##_Delete(static_cast<void**>(part) - 2, flags);                              \
  }                                                                                            \
  const Table<AVSupportVideoPreTreatment_Slots> Class##_PreTreatmentPartTable =                \
      MakeTable<AVSupportVideoPreTreatment_Slots>(&Class##_DeleteFromPreTreatmentPart);

// Declarations first: a class's parts name its base's, and its tables its deleting destructor.
constexpr const ClassParts* AV_NO_BASE_PartsPointer = nullptr;
#define AV_INTERFACE(Class, Base, slots, mixins)                                              \
  extern const ClassParts Class##_Parts;                                                      \
  constexpr const ClassParts* Class##_PartsPointer = &Class##_Parts;                          \
  void* AV_THISCALL Class##_Delete(void* self, unsigned flags);                               \
  AV_EXPORT extern const Table<slots> Class##_PrimaryTable __asm__(                           \
      AV_PRIMARY_TABLE_NAME_##mixins(Class, Base));                                           \
  AV_DECLARE_PART_TABLES_##mixins(Class)                                                      \
  AV_EXPORT void* AV_THISCALL Class##_Construct(void* self) __asm__(                          \
      AV_DEFAULT_CONSTRUCTOR_NAME(Class));                                                    \
  AV_EXPORT void* AV_THISCALL Class##_CopyConstruct(void* self, const void* other) __asm__(   \
      AV_COPY_CONSTRUCTOR_NAME(Class));                                                       \
  AV_EXPORT void* AV_THISCALL Class##_CopyAssign(void* self, const void* other) __asm__(      \
      AV_COPY_ASSIGNMENT_NAME(Class));                                                        \
  AV_EXPORT void AV_THISCALL Class##_Destroy(void* self) __asm__(AV_DESTRUCTOR_NAME(Class));
#include "rootview/interface_classes.inc"
#undef AV_INTERFACE

#define AV_INTERFACE(Class, Base, slots, mixins)                                             \
  const ClassParts Class##_Parts = {Base##_PartsPointer, mixins, {AV_PART_TABLES_##mixins(Class)}}; \
  void* AV_THISCALL Class##_Delete(void* self, unsigned flags) {                             \
    return DeleteObjects(self, flags, (1 + mixins) * sizeof(void*), &Class##_Destroy);      \
  }                                                                                          \
  const Table<slots> Class##_PrimaryTable = MakeTable<slots>(&Class##_Delete);               \
  AV_DEFINE_PART_TABLES_##mixins(Class)                                                      \
  /* Both constructors only set the dispatch pointers: there is nothing else to set. */     \
  void* AV_THISCALL Class##_Construct(void* self) {                                          \
    SetDispatchPointers(Class##_Parts, self);                                                \
    return self;                                                                             \
  }                                                                                          \
  void* AV_THISCALL Class##_CopyConstruct(void* self, const void* /*other*/) {               \
    SetDispatchPointers(Class##_Parts, self);                                                \
    return self;                                                                             \
  }                                                                                          \
  /* Each object keeps the tables of its own class. */                                       \
  void* AV_THISCALL Class##_CopyAssign(void* self, const void* /*other*/) { return self; }   \
  void AV_THISCALL Class##_Destroy(void* self) { DestroyParts(Class##_Parts, self); }
#include "rootview/interface_classes.inc"
#undef AV_INTERFACE

}  // namespace korvane::av::platform
