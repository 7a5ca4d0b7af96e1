/*
 * Assembles the application's record from the build's inputs, fixed product constants and embedded
 * images. Values that need parsing go through helpers that turn a parse error into an exception,
 * so the caller gets a complete record or none. Fields not set here keep their defaults.
 */
#include "settings/settings_builder.h"

#include <string>

#include "settings/artwork.h"
#include "settings/command_catalogue.h"

namespace mt {
namespace {

Url parse_web_app_address(std::string_view text) {
  auto url = Url::parse_absolute(text);
  if (!url) {
    throw SettingsError("the web application's address \"" + std::string(text) +
                        "\" is not an absolute URL: " + url.error().message);
  }
  return std::move(url).value();
}

SemVer parse_version(std::string_view text) {
  auto version = SemVer::parse(text);
  if (!version) {
    throw SettingsError("the version \"" + std::string(text) +
                        "\" is not a semantic version: " + version.error().message);
  }
  return std::move(version).value();
}

}  // namespace

AppSettings build_app_settings(const BuildInputs& inputs) {
  AppSettings settings;
  settings.identity = {std::string(kProductName), std::string(kVersion),
                       std::string(inputs.app_identifier)};

  // The window and the base page address are parsed from the same input, so they agree at
  // start-up.
  settings.app.windows.push_back(
      main_window_definition(parse_web_app_address(inputs.web_app_address)));
  settings.build.base_page_address = parse_web_app_address(inputs.web_app_address);
  if (inputs.trusted_certificate_pem) {
    settings.build.trusted_certificate_pem = std::string(*inputs.trusted_certificate_pem);
  }
  settings.build.mock_capture_devices = inputs.mock_capture_devices;

  // The maker, description and package name are kept as views, so their text must outlive the
  // record.
  settings.package = {std::string(kProductName), parse_version(kVersion), inputs.maker,
                      kDescription, kPackageName};
  // Only the catalogue is filled; the grants stay empty.
  settings.access.catalogue = shell_command_catalogue();

  settings.bundle.icon_files = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                "icons/icon.icns", "icons/icon.ico"};
  // The size must match the pixels: 32 × 32 at four bytes each is 4096 bytes.
  settings.icons.window_icon = RgbaImageView{default_window_icon_rgba(), 32, 32};
  const auto app_icon = application_icon_icns();
  // Copied into the record, unlike the window icon, which stays a view.
  settings.icons.app_icon = std::vector<std::uint8_t>(app_icon.begin(), app_icon.end());
  return settings;
}

}  // namespace mt
