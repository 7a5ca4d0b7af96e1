#include "host/linux/renderer_choice.h"

#include <algorithm>
#include <array>

#include "common/text.h"

namespace mt::host {
namespace {

// Kernel drivers whose render nodes give no GPU of their own: Mesa draws for them in software,
// or they pass GL to a host machine whose GPU nothing here can see.
constexpr std::array<std::string_view, 10> virtual_drivers = {
    "vgem",      "vkms",   "virtio_gpu", "vmwgfx",     "qxl",
    "bochs-drm", "cirrus", "vboxvideo",  "hyperv_drm", "simpledrm"};

bool is_virtual(std::string_view driver) {
  return std::find(virtual_drivers.begin(), virtual_drivers.end(), driver) != virtual_drivers.end();
}

// Mesa reads its switches as booleans: "1", "y", "yes" or "true" in any case turn them on.
bool mesa_true(std::string_view value) {
  const std::string lower = to_lower_ascii(value);
  return lower == "1" || lower == "y" || lower == "yes" || lower == "true";
}

std::optional<std::string_view> person_value(const GraphicsMachine& machine,
                                             std::string_view name) {
  const auto found = machine.environment.find(name);
  if (found == machine.environment.end()) {
    return std::nullopt;
  }
  return found->second;
}

}  // namespace

bool has_hardware_gl(const GraphicsMachine& machine) {
  if (const auto software = person_value(machine, "LIBGL_ALWAYS_SOFTWARE");
      software && mesa_true(*software)) {
    return false;
  }
  // A node whose driver goes unnamed counts as a GPU's: the virtual and software ones are named.
  return std::any_of(
      machine.render_nodes.begin(), machine.render_nodes.end(),
      [](const RenderNode& node) { return node.usable && !is_virtual(node.driver); });
}

std::vector<EnvironmentSetting> renderer_settings(const GraphicsMachine& machine) {
  const bool software = !has_hardware_gl(machine);
  const bool cpu_painting = machine.trial_cpu_painting.value_or(software);
  std::vector<EnvironmentSetting> settings;
  const auto unless_set = [&](std::string_view name, std::string_view value) {
    if (!person_value(machine, name)) {
      settings.push_back({std::string(name), std::string(value)});
    }
  };
  if (software) {
    unless_set("GSK_RENDERER", "cairo");
  }
  if (cpu_painting) {
    unless_set("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1");
  }
  return settings;
}

}  // namespace mt::host
