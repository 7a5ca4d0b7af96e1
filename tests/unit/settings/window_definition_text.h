#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "settings/window_definition.h"

// Writes every setting of a window definition as text, in declaration order. The structured
// binding names exactly 63 members, so adding, removing or reordering a setting breaks the build
// or the tables that compare these texts.
namespace mt::test {

inline std::string text(const std::string& value) {
  return '"' + value + '"';
}
inline std::string text(bool value) {
  return value ? "yes" : "no";
}
inline std::string text(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}
inline std::string text(const Url& url) {
  return url.text();
}
inline std::string text(const PackagedPage& page) {
  return "packaged " + text(page.path);
}
inline std::string text(const PageAddress& address) {
  return std::visit([](const auto& value) { return text(value); }, address);
}
inline std::string text(const Colour& c) {
  return "rgba(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," +
         std::to_string(c.blue) + "," + std::to_string(c.alpha) + ")";
}
inline std::string text(const Point& p) {
  return text(p.x) + "," + text(p.y);
}
inline std::string text(const ScreenMargin& m) {
  return text(m.left) + "," + text(m.top) + "," + text(m.right) + "," + text(m.bottom);
}
inline std::string text(ColourTheme theme) {
  return theme == ColourTheme::light ? "light" : "dark";
}
inline std::string text(TitleBarStyle style) {
  switch (style) {
    case TitleBarStyle::visible:
      return "visible";
    case TitleBarStyle::transparent:
      return "transparent";
    case TitleBarStyle::overlay:
      return "overlay";
  }
  return "?";
}
inline std::string text(ThrottlingPolicy policy) {
  switch (policy) {
    case ThrottlingPolicy::disabled:
      return "disabled";
    case ThrottlingPolicy::suspend:
      return "suspend";
    case ThrottlingPolicy::throttle:
      return "throttle";
  }
  return "?";
}
inline std::string text(ScrollBarStyle style) {
  return style == ScrollBarStyle::standard ? "default" : "fluent overlay";
}
inline std::string text(const WindowEffects& effects) {
  std::string joined;
  for (const auto& effect : effects) {
    joined += (joined.empty() ? "" : ",") + effect;
  }
  return "[" + joined + "]";
}
inline std::string text(const DataStoreId& id) {
  std::string hex;
  for (const auto byte : id) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}
template <class T>
std::string text(const std::optional<T>& value) {
  return value ? text(*value) : "not set";
}

inline std::vector<std::string> setting_texts(const WindowDefinition& definition) {
  const auto& [s1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11, s12, s13, s14, s15, s16, s17, s18, s19,
               s20, s21, s22, s23, s24, s25, s26, s27, s28, s29, s30, s31, s32, s33, s34, s35, s36,
               s37, s38, s39, s40, s41, s42, s43, s44, s45, s46, s47, s48, s49, s50, s51, s52, s53,
               s54, s55, s56, s57, s58, s59, s60, s61, s62, s63] = definition;
  return {text(s1),  text(s2),  text(s3),  text(s4),  text(s5),  text(s6),  text(s7),  text(s8),
          text(s9),  text(s10), text(s11), text(s12), text(s13), text(s14), text(s15), text(s16),
          text(s17), text(s18), text(s19), text(s20), text(s21), text(s22), text(s23), text(s24),
          text(s25), text(s26), text(s27), text(s28), text(s29), text(s30), text(s31), text(s32),
          text(s33), text(s34), text(s35), text(s36), text(s37), text(s38), text(s39), text(s40),
          text(s41), text(s42), text(s43), text(s44), text(s45), text(s46), text(s47), text(s48),
          text(s49), text(s50), text(s51), text(s52), text(s53), text(s54), text(s55), text(s56),
          text(s57), text(s58), text(s59), text(s60), text(s61), text(s62), text(s63)};
}

}  // namespace mt::test
