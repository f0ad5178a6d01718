// avrootview-gtk-host: a GTK 3 window whose video area is drawn by avrootview.
//
//   avrootview-gtk-host [--size WxH] [--fps N] [--input FILE|-] [--help]
//
// SIGUSR1 makes the window a quarter larger, as a user dragging its corner would; SIGUSR2 hides
// it and shows it again a moment later.
//
// Without --input it shows a moving picture made at the video area's own size, so that every
// frame is shown pixel for pixel, also after the window is resized. With --input it plays raw
// 24-bit BGR frames of --size from a file or a pipe ("-"), fitted into the area:
//   ffmpeg -i clip.mp4 -pix_fmt bgr24 -s 640x360 -f rawvideo - | avrootview-gtk-host --input -
// Once the module has the area's window it prints "video window 0x<id>" on standard output
// under X11, and "video surface" under Wayland (GDK_BACKEND=wayland, or a Wayland session).
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "moving_picture.h"
#include "raw_input.h"
#include "video_area.h"

namespace {

struct Options {
  int width = 640;
  int height = 360;
  int fps = 30;
  std::string input;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (value == nullptr) return false;
    ++i;
    if (name == "--size") {
      if (std::sscanf(value, "%dx%d", &options.width, &options.height) != 2 ||
          options.width <= 0 || options.height <= 0 || options.width > 8192 ||
          options.height > 8192) {
        return false;
      }
    } else if (name == "--fps") {
      options.fps = std::atoi(value);
      if (options.fps <= 0 || options.fps > 120) return false;
    } else if (name == "--input") {
      options.input = value;
    } else {
      return false;
    }
  }
  return true;
}

struct Player {
  gtk_host::VideoArea* area;
  std::unique_ptr<gtk_host::RawInput> input;
  int inputWidth;
  int inputHeight;
  std::vector<uint8_t> frame;
  uint64_t frameNumber = 0;
  bool announced = false;
};

gboolean OnTick(gpointer data) {
  auto* player = static_cast<Player*>(data);
  if (!player->announced && player->area->Attached()) {
    if (player->area->WindowId() != 0) {
      std::printf("video window 0x%lx\n", player->area->WindowId());
    } else {
      std::printf("video surface\n");
    }
    std::fflush(stdout);
    player->announced = true;
  }
  if (player->input) {
    if (player->input->Take(player->frame)) {
      player->area->Show(player->frame.data(), player->inputWidth, player->inputHeight, true);
    }
    return G_SOURCE_CONTINUE;
  }
  int32_t width = 0;
  int32_t height = 0;
  player->area->WindowSize(&width, &height);
  if (width > 0 && height > 0) {
    gtk_host::DrawPicture(player->frameNumber++, width, height, player->frame);
    player->area->Show(player->frame.data(), width, height, false);
  }
  return G_SOURCE_CONTINUE;
}

gboolean OnGrowSignal(gpointer window) {
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(window), &width, &height);
  gtk_window_resize(GTK_WINDOW(window), width + width / 4, height + height / 4);
  return G_SOURCE_CONTINUE;
}

gboolean ShowAgain(gpointer window) {
  gtk_widget_show(GTK_WIDGET(window));
  return G_SOURCE_REMOVE;
}

gboolean OnHideSignal(gpointer window) {
  gtk_widget_hide(GTK_WIDGET(window));
  g_timeout_add(200, ShowAgain, window);
  return G_SOURCE_CONTINUE;
}

gboolean OnStopSignal(gpointer) {
  gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

constexpr char kUsage[] = "usage: avrootview-gtk-host [--size WxH] [--fps N] [--input FILE|-]\n";

constexpr char kHelp[] =
    "A GTK 3 window whose video area avrootview draws into.\n"
    "\n"
    "  --size WxH      the picture's size, at most 8192x8192 (640x360); with --input, the\n"
    "                  size of the raw frames\n"
    "  --fps N         frames a second, 1 to 120 (30)\n"
    "  --input FILE|-  plays raw 24-bit BGR frames of --size from FILE, or from standard\n"
    "                  input (-), fitted into the area; without it, a moving picture made at\n"
    "                  the area's own size, shown pixel for pixel\n"
    "  --help          prints this and exits\n"
    "\n"
    "Once the module has the video area's X11 window, the host prints \"video window 0x<id>\".\n"
    "For example:\n"
    "  ffmpeg -i clip.mp4 -pix_fmt bgr24 -s 640x360 -f rawvideo - |\n"
    "    avrootview-gtk-host --size 640x360 --input -\n";

bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Before GTK, which needs a display: help needs none.
  if (AsksForHelp(argc, argv)) {
    std::printf("%s%s", kUsage, kHelp);
    return 0;
  }
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no display to open a window on\n");
    return 1;
  }
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "%s(--help tells more)\n", kUsage);
    return 2;
  }

  gtk_host::VideoArea area;
  Player player{&area, nullptr, options.width, options.height, {}};
  if (!options.input.empty()) {
    std::string error;
    player.input.reset(gtk_host::RawInput::Open(
        options.input, static_cast<size_t>(options.width) * options.height * 3, &error));
    if (!player.input) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }

  // Held until the end, also when closing the window has destroyed it.
  GtkWidget* window = GTK_WIDGET(g_object_ref(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
  gtk_window_set_title(GTK_WINDOW(window), "avrootview GTK host");
  gtk_window_set_default_size(GTK_WINDOW(window), options.width, options.height);
  gtk_container_add(GTK_CONTAINER(window), area.Widget());
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_unix_signal_add(SIGINT, OnStopSignal, nullptr);
  g_unix_signal_add(SIGTERM, OnStopSignal, nullptr);
  g_unix_signal_add(SIGUSR1, OnGrowSignal, window);
  g_unix_signal_add(SIGUSR2, OnHideSignal, window);
  const guint ticks = g_timeout_add(1000 / options.fps, OnTick, &player);
  gtk_widget_show_all(window);

  gtk_main();

  g_source_remove(ticks);
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(gtk_main_quit), nullptr);
  gtk_widget_destroy(window);
  g_object_unref(window);
  return 0;
}
