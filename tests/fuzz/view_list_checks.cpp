/*
 * Walks the view list once, in order, and describes the first rule it finds broken. Rules about a
 * single view are tested on the spot, while the keys seen, the fullscreen count and the previous
 * zOrder carry what is needed to compare views with each other.
 */
#include "view_list_checks.h"

#include <cstdint>
#include <set>
#include <utility>

namespace korvane::av::fuzzing {
namespace {

std::string Describe(const ViewEntry& view, size_t position) {
  return "view " + std::to_string(position) + " (" + std::to_string(view.identifier.size()) +
         "-byte identifier, source type " + std::to_string(view.videoSrcType) + ")";
}

// A picture the composition may hand to the platform: its header must say what frameWidth
// and frameHeight say, and the buffer must hold every padded row of it.
std::optional<std::string> CheckPicture(const ViewEntry& view) {
  // No pixels, or both sizes zero, means no picture. A single zero size is still held against the
  // header.
  if (view.pixels.empty() || (view.frameWidth == 0 && view.frameHeight == 0)) return std::nullopt;
  const BITMAPINFOHEADER& header = view.bitmapInfo.bmiHeader;
  // The height is negative because rows run from the top down. Widening first keeps large unsigned
  // sizes from wrapping into a match.
  if (header.biWidth != static_cast<int64_t>(view.frameWidth) ||
      header.biHeight != -static_cast<int64_t>(view.frameHeight) || header.biBitCount != 24) {
    return "its header does not describe its " + std::to_string(view.frameWidth) + " x " +
           std::to_string(view.frameHeight) + " picture";
  }
  // Rows are padded to four bytes: 5 pixels take 15 bytes, padded to 16. In 64 bits the sum cannot
  // wrap.
  const uint64_t stride = (3 * uint64_t{view.frameWidth} + 3) & ~uint64_t{3};
  if (view.pixels.size() < stride * view.frameHeight) {
    return "its buffer holds " + std::to_string(view.pixels.size()) + " bytes, fewer than its " +
           std::to_string(view.frameWidth) + " x " + std::to_string(view.frameHeight) +
           " picture takes";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckViewList(const std::vector<ViewEntry>& views) {
  std::set<std::pair<std::string, int32_t>> keys;
  size_t fullscreen = 0;
  for (size_t position = 0; position < views.size(); ++position) {
    const ViewEntry& view = views[position];
    const std::string name = Describe(view, position);
    if (view.identifier.empty()) return name + " has an empty identifier";
    if (!keys.emplace(view.identifier, view.videoSrcType).second) {
      return name + " has the key of an earlier view";
    }
    if (view.fullscreen && ++fullscreen > 1) return name + " is a second fullscreen view";
    // Equal values may stand side by side; only a drop is an error.
    if (position > 0 && views[position - 1].zOrder > view.zOrder) {
      return name + " has zOrder " + std::to_string(view.zOrder) + ", below the one before it";
    }
    if (const auto picture = CheckPicture(view)) return name + ": " + *picture;
  }
  return std::nullopt;
}

}  // namespace korvane::av::fuzzing
