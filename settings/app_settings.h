#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/url.h"
#include "settings/access_control.h"
#include "settings/security_settings.h"
#include "settings/semver.h"
#include "settings/window_definition.h"

namespace mt {

// Part of the compiled-in record. Read: `identifier` (the bus name, the data folder); the rest
// is record only.
struct IdentitySettings {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  std::string identifier;
};

// Part of the compiled-in record; this application has no tray icon, and nothing reads it.
struct TrayIcon {
  std::string icon_path;
};

// Part of the compiled-in record. Read: `windows`; the security settings, tray icon, folder
// override and global-object fields are record only.
struct AppGroup {
  std::vector<WindowDefinition> windows;
  SecuritySettings security;
  std::optional<TrayIcon> tray_icon;
  std::optional<std::string> folder_override;
  bool global_scripting_object = false;
  std::optional<std::vector<std::string>> global_object_plugin_scripts;
};

// Part of the compiled-in record, set by the build; all of it is read.
struct BuildGroup {
  Url base_page_address;
  // Development and test builds only: one PEM certificate that the web view trusts for the base
  // page address's host, so that a local server's own certificate works without touching the
  // system's trust store.
  std::optional<std::string> trusted_certificate_pem;
  // Development and test builds only: the engine's simulated camera and microphone instead of
  // the machine's devices.
  bool mock_capture_devices = false;
};

// Part of the compiled-in record; the bundle's own files carry these, and nothing here reads them.
struct BundleGroup {
  std::vector<std::string> icon_files;
  std::optional<std::string> copyright;
  std::optional<std::string> publisher;
};

// Part of the compiled-in record. Read: `name`, `version` and `package_name`; the authors and
// description are record only.
struct PackageInfo {
  std::string name;
  SemVer version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

// Pixels of an image that the program holds as constant data.
struct RgbaImageView {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Part of the compiled-in record. Read: `app_icon`; the window icon is record only (each platform
// draws its window icon from the icon theme or the bundle).
struct Icons {
  std::optional<RgbaImageView> window_icon;
  std::optional<std::vector<std::uint8_t>> app_icon;
};

// Web files packaged with the program, and their content-security hashes: part of the
// compiled-in record. Read: `files`, by the application-file scheme (there are none); the hashes
// are record only.
struct WebAssets {
  std::map<std::string, std::vector<std::uint8_t>> files;
  std::vector<std::string> global_hashes;
  std::map<std::string, std::vector<std::string>> page_hashes;

  const std::vector<std::uint8_t>* find(std::string_view path) const {
    const auto it = files.find(std::string(path));
    return it == files.end() ? nullptr : &it->second;
  }
};

// Per-plugin settings, as JSON text, by plugin name: part of the compiled-in record, empty, read
// by nothing.
using PluginSettings = std::map<std::string, std::string>;

// The compiled-in description of the application that the window shell receives at start-up and
// owns, unchanged, from then on. It is the whole record that the product is built with: many of its
// fields are kept because the record is fixed, not because anything reads them; the line above
// each part says which of its fields the product reads.
struct AppSettings {
  IdentitySettings identity;
  AppGroup app;
  BuildGroup build;
  BundleGroup bundle;
  PluginSettings plugins;
  PackageInfo package;
  Icons icons;
  WebAssets assets;
  AccessControl access;
};

}  // namespace mt
