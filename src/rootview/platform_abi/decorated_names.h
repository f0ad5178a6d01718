// The names that the platform's compiler gives the family's members, for the width being built.
// Two pieces differ between x86 and x64: how a member function takes `this` (x86: "AE", no
// qualifiers and __thiscall; x64: "EAA", a 64-bit `this`, no qualifiers, the one calling
// convention), and the "E" that marks every pointer and reference as 64-bit on x64. The rest of
// each name, and the tables' names, are the same for both.
#ifndef AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_DECORATED_NAMES_H
#define AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_DECORATED_NAMES_H

#if defined(_WIN64)
#define AV_NAME_THIS "EAA"
#define AV_NAME_POINTER "E"
#else
#define AV_NAME_THIS "AE"
#define AV_NAME_POINTER ""
#endif

#define AV_NAME_SCOPE(Class) #Class "@av@korvane@@"
// Public, returning `this`; the copy takes a `const Class&`.
#define AV_DEFAULT_CONSTRUCTOR_NAME(Class) "??0" AV_NAME_SCOPE(Class) "Q" AV_NAME_THIS "@XZ"
#define AV_COPY_CONSTRUCTOR_NAME(Class) \
  "??0" AV_NAME_SCOPE(Class) "Q" AV_NAME_THIS "@A" AV_NAME_POINTER "BV012@@Z"
// `Class& operator=(const Class&)`.
#define AV_COPY_ASSIGNMENT_NAME(Class)                                                      \
  "??4" AV_NAME_SCOPE(Class) "Q" AV_NAME_THIS "A" AV_NAME_POINTER "AV012@A" AV_NAME_POINTER \
      "BV012@@Z"
// Protected and virtual.
#define AV_DESTRUCTOR_NAME(Class) "??1" AV_NAME_SCOPE(Class) "M" AV_NAME_THIS "@XZ"
// The static `AVVideoRootView* CreateInstance()`.
#define AV_FACTORY_NAME \
  "?CreateInstance@" AV_NAME_SCOPE(AVVideoRootView) "SAP" AV_NAME_POINTER "AV123@XZ"

// A class with mix-ins names its primary table after its primary base, each mix-in part's table
// after the mix-in.
#define AV_TABLE_NAME(Class, part) "??_7" AV_NAME_SCOPE(Class) "6B" part
#define AV_PRIMARY_TABLE_NAME_0(Class, Base) AV_TABLE_NAME(Class, "@")
#define AV_PRIMARY_TABLE_NAME_1(Class, Base) AV_TABLE_NAME(Class, #Base "@12@@")
#define AV_PRIMARY_TABLE_NAME_2(Class, Base) AV_TABLE_NAME(Class, #Base "@12@@")
#define AV_PREVIEW_TABLE_NAME(Class) AV_TABLE_NAME(Class, "AVSupportVideoPreview@12@@")
#define AV_PRE_TREATMENT_TABLE_NAME(Class) AV_TABLE_NAME(Class, "AVSupportVideoPreTreatment@12@@")

#endif  // AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_DECORATED_NAMES_H
