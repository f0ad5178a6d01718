/*
 * Turns the argument list into a DemoOptions by way of a table, in which each option has a handler
 * that parses, checks and stores its value. Reading stops at the first problem, whose line goes
 * into parsed.error, and the options handled before it stay set. Rules that span several options
 * are checked after the last argument, because options may come in any order.
 */
#include "demo_options.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "korvane/av/av_interfaces.h"

namespace korvane::av::demo {
namespace {

// Large enough for any real window or video, small enough that 3 * width * height bytes fit
// the 32-bit size a frame carries.
constexpr int32_t kMaxSide = 16384;
// One day, 86400 seconds. ParseSeconds refuses anything longer, for the run as well as for the
// snapshot interval.
constexpr double kMaxSeconds = 24 * 3600;

using Handler = std::function<std::string(const std::string& value, DemoOptions& options)>;

// The handler returns an empty string on success and the error line otherwise. For an option that
// takes no value it is called with an empty one.
struct OptionSpec {
  const char* name;
  bool takesValue;
  Handler handle;
};

// The whole text must be a number: "12px" stops at the p and fails, as do an empty text, a leading
// space or plus sign, and a number too large for 32 bits. Go by the result, since "12px" still
// leaves 12 in value.
bool ParseInt(const std::string& text, int32_t& value) {
  const char* end = text.data() + text.size();
  auto [stop, problem] = std::from_chars(text.data(), end, value);
  return problem == std::errc() && stop == end;
}

bool ParseSeconds(const std::string& text, double& value) {
  // strtod makes 0 of an empty text and leaves stop at its end, which would pass the checks below.
  if (text.empty()) return false;
  char* stop = nullptr;
  // strtod reports a number out of range through errno but does not clear it on success, so an old
  // error would spoil a good value.
  errno = 0;
  value = std::strtod(text.c_str(), &stop);
  // strtod accepts "inf" and "nan" without an error, so the value itself is tested too.
  return errno == 0 && *stop == '\0' && std::isfinite(value) && value >= 0 &&
         value <= kMaxSeconds;
}

// "WxH" with both sides between 1 and kMaxSide.
bool ParseSize(const std::string& text, Size& size) {
  // The first x divides the text: "640x480" gives 640 and 480, while "640x480x2" fails because
  // "480x2" is not a whole number. On failure size may already hold the part that parsed.
  const size_t cross = text.find('x');
  if (cross == std::string::npos) return false;
  return ParseInt(text.substr(0, cross), size.width) &&
         ParseInt(text.substr(cross + 1), size.height) && size.width >= 1 &&
         size.height >= 1 && size.width <= kMaxSide && size.height <= kMaxSide;
}

std::string Bad(const char* option, const std::string& value, const char* expected) {
  return std::string("bad value '") + value + "' for " + option + ": expected " + expected;
}

// The member pointer lets one handler serve both the window and the input size. The lambda keeps
// the option pointer itself, so the name must outlive the table, as a string literal does.
Handler SizeHandler(const char* option, Size DemoOptions::*field) {
  return [option, field](const std::string& value, DemoOptions& options) {
    return ParseSize(value, options.*field) ? std::string()
                                            : Bad(option, value, "WxH, 1 to 16384 each");
  };
}

// Built on the first call and constant from then on, which keeps the pointers FindSpec returns
// valid.
const std::vector<OptionSpec>& OptionSpecs() {
  static const std::vector<OptionSpec> kOptionTable = {
      {"--window", true, SizeHandler("--window", &DemoOptions::window)},
      {"--seconds", true,
       [](const std::string& value, DemoOptions& options) {
         double seconds = 0;
         // Zero passes ParseSeconds, where it means no snapshots, but a run needs some length.
         if (!ParseSeconds(value, seconds) || seconds <= 0) {
           return Bad("--seconds", value, "a number of seconds above 0");
         }
         options.seconds = seconds;
         return std::string();
       }},
      {"--snapshot-every", true,
       [](const std::string& value, DemoOptions& options) {
         double seconds = 0;
         if (!ParseSeconds(value, seconds)) {
           return Bad("--snapshot-every", value, "a number of seconds, 0 for none");
         }
         options.snapshotEvery = seconds;
         return std::string();
       }},
      {"--out", true,
       [](const std::string& value, DemoOptions& options) {
         if (value.empty()) return std::string("--out needs a directory");
         options.outDir = value;
         return std::string();
       }},
      {"--input", true,
       [](const std::string& value, DemoOptions& options) {
         if (value.empty()) return std::string("--input needs a file name, or - for standard input");
         options.input = value;
         return std::string();
       }},
      {"--size", true, SizeHandler("--size", &DemoOptions::inputSize)},
      {"--rotate", true,
       [](const std::string& value, DemoOptions& options) {
         int32_t degrees = -1;
         if (!ParseInt(value, degrees) || degrees < 0 || degrees % 90 != 0 || degrees > 270) {
           return Bad("--rotate", value, "0, 90, 180 or 270");
         }
         // Relies on the ROTATE_ constants following one another by quarter turns: 270 becomes
         // ROTATE_0 + 3.
         options.inputRotate = ROTATE_0 + degrees / 90;
         return std::string();
       }},
      {"--fps", true,
       [](const std::string& value, DemoOptions& options) {
         int32_t fps = 0;
         if (!ParseInt(value, fps) || fps < 1 || fps > 240) {
           return Bad("--fps", value, "frames per second, 1 to 240");
         }
         options.inputFps = fps;
         return std::string();
       }},
      {"--simulate", false,
       [](const std::string&, DemoOptions& options) {
         options.simulate = true;
         return std::string();
       }},
      {"--x11", false,
       [](const std::string&, DemoOptions& options) {
         options.x11 = true;
         return std::string();
       }},
      {"--help", false,
       [](const std::string&, DemoOptions& options) {
         options.help = true;
         return std::string();
       }},
  };
  return kOptionTable;
}

const OptionSpec* FindSpec(const std::string& name) {
  for (const OptionSpec& option : OptionSpecs()) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// Options that only mean something together.
std::string CheckCombination(const std::vector<std::string>& given, const DemoOptions& options) {
  auto was = [&given](const char* name) {
    for (const std::string& option : given) {
      if (option == name) return true;
    }
    return false;
  };
  if (options.input.empty()) {
    for (const char* name : {"--size", "--rotate", "--fps"}) {
      if (was(name)) return std::string(name) + " applies to --input only";
    }
    return {};
  }
  if (!was("--size")) return "--input needs --size WxH, the size of its frames";
  return {};
}

}  // namespace

// When an option is repeated, the last value wins, since each handler overwrites its field.
ParsedOptions ParseDemoOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  std::vector<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool inlineValue = false;
    const size_t equals = name.find('=');
    // Only the first equals sign divides, so "--out=a=b" gives the value "a=b". An argument
    // without the leading dashes stays whole for the error message.
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
      inlineValue = true;
    }
    const OptionSpec* option = FindSpec(name);
    if (option == nullptr) {
      // A lone "-" counts as a plain argument, since it is what --input takes for standard input.
      parsed.error = name.rfind("-", 0) == 0 && name != "-"
                         ? "unknown option '" + name + "' (see --help)"
                         : "unexpected argument '" + name + "' (see --help)";
      return parsed;
    }
    // The next argument is taken whatever it looks like, so "--out --help" names a directory. An
    // empty inline value, as in "--out=", is left for the handler to judge.
    if (option->takesValue && !inlineValue) {
      if (i + 1 == args.size()) {
        parsed.error = name + " needs a value";
        return parsed;
      }
      value = args[++i];
    } else if (!option->takesValue && inlineValue) {
      parsed.error = name + " takes no value";
      return parsed;
    }
    parsed.error = option->handle(value, parsed.options);
    if (!parsed.error.empty()) return parsed;
    given.push_back(name);
  }
  // With --help the combination does not matter, but a bad value or an unknown name is still an
  // error.
  if (!parsed.options.help) parsed.error = CheckCombination(given, parsed.options);
  return parsed;
}

// The defaults are written out by hand here, so a change to those in DemoOptions needs one here
// too.
const char* DemoUsage() {
  return "usage: avrootview-demo [options]\n"
         "Composes a video-call scene of generated sources (or one raw video) with avrootview.\n"
         "  --window WxH          client size of the window (default 1280x720)\n"
         "  --seconds S           length of the run (default 5; with --input, the whole input)\n"
         "  --snapshot-every S    seconds between snapshots, 0 for none\n"
         "                        (default 1 in simulated time, none in real time)\n"
         "  --out DIR             where snapshots go (default demo-out)\n"
         "  --input FILE          raw 24-bit BGR frames for the main view, - for standard input\n"
         "  --size WxH            size of the input's frames (needed with --input)\n"
         "  --rotate DEGREES      turn the module gives each input frame: 0, 90, 180, 270\n"
         "  --fps N               input frame rate (default 30)\n"
         "  --simulate            simulated time, as fast as possible, even with a display\n"
         "  --x11                 an X11 window even where WAYLAND_DISPLAY names a compositor\n"
         "  --help                this text\n";
}

}  // namespace korvane::av::demo
