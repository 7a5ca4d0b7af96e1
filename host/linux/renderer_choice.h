#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mt::host {

// One of the machine's GPU render nodes (/dev/dri/renderD*).
struct RenderNode {
  // The kernel driver behind it; empty when the system does not say.
  std::string driver;
  // Whether this process may open it: a node it cannot open gives it no GPU.
  bool usable = false;
};

// What the machine offers for drawing, and what the person set for it.
struct GraphicsMachine {
  std::vector<RenderNode> render_nodes;
  // The person's own values of the variables in `renderer_variables`, by name; a variable the
  // person did not set is absent (one set to the empty string is present).
  std::map<std::string, std::string, std::less<>> environment;
  // The bench build's trial of the engine's painting; nothing outside it.
  std::optional<bool> trial_cpu_painting;
};

struct EnvironmentSetting {
  std::string name;
  std::string value;
  bool operator==(const EnvironmentSetting&) const = default;
};

// Every variable the choice reads of the person's environment: the ones it may set, the one
// that turns the engine's DMA-BUF output off (the person's alone; the program never sets it),
// and Mesa's switch to software GL.
inline constexpr std::string_view renderer_variables[] = {
    "GSK_RENDERER", "WEBKIT_SKIA_ENABLE_CPU_RENDERING", "WEBKIT_DISABLE_DMABUF_RENDERER",
    "LIBGL_ALWAYS_SOFTWARE"};

// Whether GL on this machine runs on a GPU: a render node this process can open, of a driver
// that is neither virtual nor software, and Mesa not told to draw in software.
bool has_hardware_gl(const GraphicsMachine& machine);

// The variables the program sets before the toolkit and the engine start. On software GL, the
// CPU paths: GTK's Cairo renderer and the engine's Skia painting on the CPU. With a GPU, none:
// the toolkit's and the engine's own defaults. Never a variable the person set.
std::vector<EnvironmentSetting> renderer_settings(const GraphicsMachine& machine);

}  // namespace mt::host
