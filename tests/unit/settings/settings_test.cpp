#include <gtest/gtest.h>

#include "settings/settings_builder.h"
#include "tests/unit/settings/window_definition_text.h"
#include "tests/unit/test_settings.h"

namespace mt {
namespace {

struct ExpectedSetting {
  const char* name;
  const char* value;
};

// Every setting of the main window, in declaration order.
const ExpectedSetting kMainWindow[] = {
    {"label", "\"main\""},
    {"created at start-up", "yes"},
    {"page address", "https://app.example.test/"},
    {"user agent override", "not set"},
    {"file-drop handling", "yes"},
    {"centred", "no"},
    {"left position", "not set"},
    {"top position", "not set"},
    {"width", "1728"},
    {"height", "1080"},
    {"minimum width", "1120"},
    {"minimum height", "720"},
    {"maximum width", "not set"},
    {"maximum height", "not set"},
    {"keep-on-screen margin", "not set"},
    {"resizable", "yes"},
    {"zoom button enabled", "yes"},
    {"minimise button enabled", "yes"},
    {"close button enabled", "yes"},
    {"title", "\"MARVEK TOLIN\""},
    {"full screen", "no"},
    {"focused at creation", "yes"},
    {"focusable", "yes"},
    {"transparent", "no"},
    {"starts maximised", "yes"},
    {"visible", "yes"},
    {"window frame", "yes"},
    {"always below", "no"},
    {"always on top", "no"},
    {"on all desktops", "no"},
    {"protected from capture", "no"},
    {"left out of taskbar", "no"},
    {"window class name", "not set"},
    {"no redirection surface", "no"},
    {"colour theme", "not set"},
    {"title-bar style", "visible"},
    {"window-button position", "not set"},
    {"title hidden", "no"},
    {"first click passes through", "no"},
    {"window-tab group", "not set"},
    {"extra engine arguments", "not set"},
    {"window shadow", "yes"},
    {"window effects", "not set"},
    {"private browsing", "no"},
    {"parent window", "not set"},
    {"proxy address", "not set"},
    {"zoom shortcuts", "no"},
    {"browser extensions", "no"},
    {"secure scheme for local pages", "no"},
    {"developer tools", "not set"},
    {"background colour", "rgba(4,6,10,255)"},
    {"background throttling", "not set"},
    {"scripting disabled", "no"},
    {"link previews", "yes"},
    {"input accessory bar hidden", "no"},
    {"web data folder", "not set"},
    {"web data store identifier", "not set"},
    {"scroll-bar style", "default"},
    {"app-bound navigation only", "no"},
    {"activity name", "not set"},
    {"creating activity name", "not set"},
    {"requesting scene identifier", "not set"},
    {"form autofill", "yes"},
};

TEST(MainWindowDefinition, HoldsEverySettingInOrder) {
  const AppSettings settings = test::test_settings();
  ASSERT_EQ(settings.app.windows.size(), 1U);
  const auto actual = test::setting_texts(settings.app.windows.front());
  ASSERT_EQ(actual.size(), std::size(kMainWindow));
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i], kMainWindow[i].value) << "#" << i + 1 << " " << kMainWindow[i].name;
  }
}

TEST(MainWindowDefinition, DiffersFromTheShellDefaultsInEightSettings) {
  const auto defaults = test::setting_texts(WindowDefinition{});
  const auto main = test::setting_texts(test::test_settings().app.windows.front());
  std::vector<std::size_t> differing;
  for (std::size_t i = 0; i < main.size(); ++i) {
    if (main[i] != defaults[i]) {
      differing.push_back(i + 1);
    }
  }
  EXPECT_EQ(differing, (std::vector<std::size_t>{3, 9, 10, 11, 12, 20, 25, 51}));
  EXPECT_EQ(defaults[2], "packaged \"index.html\"");
}

TEST(AppSettings, CarriesTheCompiledInValues) {
  const AppSettings s = test::test_settings();
  const auto& address = std::get<Url>(s.app.windows.front().page_address);

  EXPECT_EQ(s.identity.product_name, "Marvek Tolin");
  EXPECT_EQ(s.identity.version, "1.0.0");
  EXPECT_EQ(s.identity.identifier, "test.example.desktop");

  EXPECT_EQ(s.build.base_page_address, address);
  EXPECT_EQ(address.scheme(), "https");
  EXPECT_EQ(address.path(), "/");
  EXPECT_FALSE(s.build.trusted_certificate_pem.has_value());

  EXPECT_EQ(s.package.name, "Marvek Tolin");
  EXPECT_EQ(s.package.name, *s.identity.product_name);
  EXPECT_EQ(s.package.version, (SemVer{1, 0, 0, {}, {}}));
  EXPECT_EQ(s.package.authors, "Example Maker");
  EXPECT_EQ(s.package.description, "Marvek Tolin Institutional Desktop Application");
  EXPECT_EQ(s.package.package_name, "marvek-tolin-desktop");
}

TEST(AppSettings, GrantsAndPackagesNothing) {
  const AppSettings s = test::test_settings();

  EXPECT_FALSE(s.app.tray_icon.has_value());
  EXPECT_FALSE(s.app.folder_override.has_value());
  EXPECT_FALSE(s.app.global_scripting_object);
  EXPECT_FALSE(s.app.global_object_plugin_scripts.has_value());

  const SecuritySettings& security = s.app.security;
  EXPECT_FALSE(security.content_security_policy.has_value());
  EXPECT_FALSE(security.dev_content_security_policy.has_value());
  EXPECT_FALSE(security.freeze_prototype);
  EXPECT_EQ(security.packaged_page_policy, PackagedPagePolicySwitch{false});
  EXPECT_EQ(security.file_scheme, (FileSchemeSettings{false, {}}));
  EXPECT_EQ(security.messaging_pattern, MessagingPattern::brownfield);
  EXPECT_FALSE(security.extra_response_headers.has_value());
  EXPECT_TRUE(security.capabilities.empty());

  const GrantSet& grants = s.access.grants;
  EXPECT_TRUE(grants.allowed_commands.empty());
  EXPECT_TRUE(grants.denied_commands.empty());
  EXPECT_TRUE(grants.command_scopes.empty());
  EXPECT_TRUE(grants.global_scopes.empty());
  EXPECT_FALSE(grants.app_grants_present);

  EXPECT_TRUE(s.plugins.empty());
  EXPECT_EQ(s.plugins.find("any-plugin"), s.plugins.end());
  EXPECT_EQ(s.assets.find("index.html"), nullptr);
  EXPECT_TRUE(s.assets.global_hashes.empty());
  EXPECT_TRUE(s.assets.page_hashes.empty());
}

TEST(AppSettings, KeepsTheTrustedCertificateOfDevelopmentBuilds) {
  BuildInputs inputs = test::test_inputs();
  inputs.trusted_certificate_pem = "-----BEGIN CERTIFICATE-----\nAA==\n-----END CERTIFICATE-----\n";
  EXPECT_EQ(build_app_settings(inputs).build.trusted_certificate_pem,
            std::string(*inputs.trusted_certificate_pem));
}

TEST(AppSettings, RefusesAnAddressThatIsNotAnAbsoluteUrl) {
  for (const char* address : {"", "://app.example.com/", "/app/", "https://exa mple.com/"}) {
    BuildInputs inputs = test::test_inputs();
    inputs.web_app_address = address;
    EXPECT_THROW(build_app_settings(inputs), SettingsError) << '"' << address << '"';
  }
}

}  // namespace
}  // namespace mt
