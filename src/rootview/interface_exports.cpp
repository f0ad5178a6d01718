// The special members of every interface class. They are defined here, out of line, so that
// the module holds (and exports) each class's constructors, copy assignment, destructor and
// dispatch tables; a host links against them rather than making its own copies.
//
// The copy constructor builds a fresh object exactly as the default constructor does, and copy
// assignment changes nothing: an interface part has no state to copy, and each object must
// keep the dispatch tables of its own class.
// The module exports what this file defines.
#define AVROOTVIEW_EXPORTING
#include "korvane/av/av_interfaces.h"

// The copy constructors deliberately start their bases afresh instead of copying them.
#pragma GCC diagnostic ignored "-Wextra"

namespace korvane::av {

#define AV_INTERFACE(Class, base, slots, mixins)                     \
  Class::Class() = default;                                          \
  Class::Class(const Class& /*other*/) {}                            \
  Class& Class::operator=(const Class& /*other*/) { return *this; } \
  Class::~Class() = default;
#include "rootview/interface_classes.inc"
#undef AV_INTERFACE

}  // namespace korvane::av
