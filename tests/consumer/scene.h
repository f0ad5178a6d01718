// The consumer's scene: a background and one view showing one frame 1:1, and the pixels the
// window must show for it.
#ifndef AVROOTVIEW_TESTS_CONSUMER_SCENE_H
#define AVROOTVIEW_TESTS_CONSUMER_SCENE_H

#include <korvane/av/av_interfaces.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int32_t kSceneWidth = 40;
constexpr int32_t kSceneHeight = 30;

// Reads the window's kSceneWidth x kSceneHeight pixels (0x00BBGGRR, rows from the top); false
// when it cannot.
using ReadWindow = std::function<bool(std::vector<COLORREF>& pixels)>;

// Composes the scene into the window through a new root view, reads it back and compares:
// "" when every pixel is right, otherwise the first wrong one.
std::string ShowScene(HWND window, const ReadWindow& read);

#endif  // AVROOTVIEW_TESTS_CONSUMER_SCENE_H
