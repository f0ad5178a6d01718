/*
 * Drives windows and pixmaps over one Xlib connection that the whole test program shares.
 * TheDisplay() opens it on first use and it stays open, so HostDisplayOpen() must have returned
 * true before the other functions are called. Requests that make, change or free something are
 * followed by XSync, which waits until the server has handled them and lets their errors reach
 * CountError(). HostErrorCount() returns the running total, so a test compares the counts before
 * and after a step.
 */
#include "x11_host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <stdexcept>

namespace korvane::av::drawing::soft::testing {
namespace {

int errors = 0;

// Xlib ignores the value returned here.
int CountError(Display*, XErrorEvent*) {
  ++errors;
  return 0;
}

Display* TheDisplay() {
  // DISPLAY is read on the first call only: a later change does not move the connection, and a
  // failed open stays null.
  static Display* display = [] {
    Display* opened = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
    // The handler is set for the whole process, so errors on other Xlib connections count too.
    if (opened) XSetErrorHandler(CountError);
    return opened;
  }();
  return display;
}

bool MatchVisual(const HostVisual& visual, XVisualInfo* info) {
  Display* display = TheDisplay();
  return XMatchVisualInfo(display, DefaultScreen(display), visual.depth,
                          visual.directColor ? DirectColor : TrueColor, info) != 0;
}

// COLORREF has red in its low byte and the pixel has blue there: 0x00302010 becomes 0x102030, or
// 0xff102030 when opaque.
unsigned long PixelOf(COLORREF color, bool opaque) {
  const unsigned long rgb = (static_cast<unsigned long>(GetRValue(color)) << 16) |
                            (static_cast<unsigned long>(GetGValue(color)) << 8) | GetBValue(color);
  return opaque ? rgb | 0xff000000UL : rgb;
}

}  // namespace

bool HostDisplayOpen() { return TheDisplay() != nullptr; }

int HostErrorCount() {
  // Brings in the errors of requests still under way; False keeps the queued events.
  XSync(TheDisplay(), False);
  return errors;
}

int HostRootDepth() { return DefaultDepth(TheDisplay(), DefaultScreen(TheDisplay())); }

bool HostHasExtension(const char* name) {
  int opcode = 0, event = 0, error = 0;
  return XQueryExtension(TheDisplay(), name, &opcode, &event, &error) != 0;
}

uint32_t HostCreatePixmap(int width, int height) {
  Display* display = TheDisplay();
  const Pixmap pixmap = XCreatePixmap(display, DefaultRootWindow(display), width, height,
                                      static_cast<unsigned>(HostRootDepth()));
  XSync(display, False);
  return static_cast<uint32_t>(pixmap);
}

void HostFreePixmap(uint32_t pixmap) {
  XFreePixmap(TheDisplay(), pixmap);
  XSync(TheDisplay(), False);
}

bool HostHasVisual(const HostVisual& visual) {
  XVisualInfo info{};
  return MatchVisual(visual, &info);
}

HostX11Window::HostX11Window(int width, int height, COLORREF background,
                             std::optional<HostVisual> visual)
    : width_(width), height_(height) {
  Display* display = TheDisplay();
  const Window root = DefaultRootWindow(display);
  XVisualInfo info{};
  // Thrown before anything is made on the server, since the destructor does not run for a
  // constructor that throws.
  if (visual && !MatchVisual(*visual, &info)) throw std::runtime_error("no such visual");
  XSetWindowAttributes attributes{};
  // At depth 32 the top byte is set to 0xff, so the background reads back with full alpha.
  attributes.background_pixel = PixelOf(background, visual && visual->depth == 32);
  // Without a border pixel the window would copy its parent's border, which is a BadMatch error
  // when the depths differ.
  attributes.border_pixel = 0;
  unsigned long mask = CWBackPixel | CWBorderPixel;
  if (visual) {
    // A visual other than the root's needs a colormap of its own.
    colormap_ = static_cast<uint32_t>(XCreateColormap(display, root, info.visual, AllocNone));
    attributes.colormap = colormap_;
    mask |= CWColormap;
  }
  window_ = static_cast<uint32_t>(
      XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, visual ? info.depth : CopyFromParent,
                    InputOutput, visual ? info.visual : CopyFromParent, mask, &attributes));
  XMapWindow(display, window_);
  XSync(display, False);
}

HostX11Window::~HostX11Window() {
  Destroy();
  if (colormap_) XFreeColormap(TheDisplay(), colormap_);
  XSync(TheDisplay(), False);
}

void HostX11Window::Resize(int width, int height) {
  XResizeWindow(TheDisplay(), window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(TheDisplay(), False);
  // Read() asks for this size, and XGetImage fails for an area that reaches outside the window.
  width_ = width;
  height_ = height;
}

void HostX11Window::Destroy() {
  // Zero marks a window already destroyed, so the destructor can follow an explicit Destroy()
  // without a BadWindow error.
  if (window_ == 0) return;
  XDestroyWindow(TheDisplay(), window_);
  XSync(TheDisplay(), False);
  window_ = 0;
}

// Pixel (x, y) ends up at index y * width_ + x: in a window 48 wide, (20, 10) is at 500.
std::vector<COLORREF> HostX11Window::Read(std::vector<uint8_t>* alpha) const {
  XImage* image = XGetImage(TheDisplay(), window_, 0, 0, static_cast<unsigned>(width_),
                            static_cast<unsigned>(height_), AllPlanes, ZPixmap);
  if (image == nullptr) throw std::runtime_error("X11 window read-back failed");
  std::vector<COLORREF> pixels;
  if (alpha) alpha->clear();
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // Pixel 0x80102030 gives RGB(0x10, 0x20, 0x30) and alpha 0x80.
      pixels.push_back(RGB((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff));
      if (alpha) alpha->push_back(static_cast<uint8_t>((pixel >> 24) & 0xff));
    }
  }
  // Frees the pixel data along with the image structure.
  XDestroyImage(image);
  return pixels;
}

}  // namespace korvane::av::drawing::soft::testing
