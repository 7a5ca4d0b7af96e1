#include "host/linux/renderer_choice.h"

#include <gtest/gtest.h>

namespace mt::host {
namespace {

using Settings = std::vector<EnvironmentSetting>;

const EnvironmentSetting cairo{"GSK_RENDERER", "cairo"};
const EnvironmentSetting cpu_painting{"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"};
const Settings cpu_paths{cairo, cpu_painting};

const std::vector<RenderNode> no_dri{};
const std::vector<RenderNode> real_gpu{{"i915", true}};
const std::vector<RenderNode> virtual_gpu{{"virtio_gpu", true}};
const std::vector<RenderNode> software_node{{"vgem", true}};
const std::vector<RenderNode> closed_gpu{{"amdgpu", false}};
const std::vector<RenderNode> unnamed_gpu{{"", true}};
const std::vector<RenderNode> virtual_and_real{{"vkms", true}, {"nvidia", true}};

struct Row {
  const char* machine;
  std::vector<RenderNode> nodes;
  std::map<std::string, std::string, std::less<>> person;
  Settings expected;
};

TEST(RendererChoice, SetsTheCpuPathsOnSoftwareGlAndNothingTheMachineOrThePersonDecides) {
  const Row rows[] = {
      {"no /dev/dri", no_dri, {}, cpu_paths},
      {"a real driver's render node", real_gpu, {}, {}},
      {"a virtual driver's", virtual_gpu, {}, cpu_paths},
      {"a software driver's", software_node, {}, cpu_paths},
      {"a GPU this process may not open", closed_gpu, {}, cpu_paths},
      {"a node whose driver goes unnamed", unnamed_gpu, {}, {}},
      {"a virtual node beside a real one", virtual_and_real, {}, {}},
      {"vulkan asked, no GPU", no_dri, {{"GSK_RENDERER", "vulkan"}}, {cpu_painting}},
      {"vulkan asked, a GPU", real_gpu, {{"GSK_RENDERER", "vulkan"}}, {}},
      {"GPU painting asked, no GPU", no_dri, {{"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "0"}}, {cairo}},
      {"GPU painting asked, a GPU", real_gpu, {{"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "0"}}, {}},
      {"a renderer set to nothing", no_dri, {{"GSK_RENDERER", ""}}, {cpu_painting}},
      {"both set", no_dri, {{"GSK_RENDERER", "gl"}, {"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"}}, {}},
      {"DMA-BUF output turned off, no GPU",
       no_dri,
       {{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}},
       cpu_paths},
      {"DMA-BUF output turned off, a GPU", real_gpu, {{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}}, {}},
      {"Mesa told to draw in software", real_gpu, {{"LIBGL_ALWAYS_SOFTWARE", "TRUE"}}, cpu_paths},
      {"Mesa's software switch off", real_gpu, {{"LIBGL_ALWAYS_SOFTWARE", "0"}}, {}},
  };
  for (const Row& row : rows) {
    GraphicsMachine machine{row.nodes, row.person, std::nullopt};
    EXPECT_EQ(renderer_settings(machine), row.expected) << row.machine;
  }
}

TEST(RendererChoice, NeverSetsAVariableThePersonSetWhateverTheMachine) {
  for (const auto& nodes : {no_dri, real_gpu, virtual_gpu, unnamed_gpu}) {
    for (const std::string_view name : renderer_variables) {
      GraphicsMachine machine{nodes, {{std::string(name), "theirs"}}, std::nullopt};
      for (const EnvironmentSetting& setting : renderer_settings(machine)) {
        EXPECT_NE(setting.name, name);
      }
    }
  }
}

TEST(RendererChoice, TheBenchTrialChoosesThePaintingAloneAndStillYieldsToThePerson) {
  struct TrialRow {
    std::vector<RenderNode> nodes;
    bool cpu;
    std::map<std::string, std::string, std::less<>> person;
    Settings expected;
  };
  const TrialRow rows[] = {
      {no_dri, false, {}, {cairo}},
      {no_dri, true, {}, cpu_paths},
      {real_gpu, true, {}, {cpu_painting}},
      {real_gpu, false, {}, {}},
      {real_gpu, true, {{"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "0"}}, {}},
  };
  for (const TrialRow& row : rows) {
    GraphicsMachine machine{row.nodes, row.person, row.cpu};
    EXPECT_EQ(renderer_settings(machine), row.expected) << "trial cpu=" << row.cpu;
  }
}

}  // namespace
}  // namespace mt::host
