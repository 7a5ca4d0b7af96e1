# Checks the form of the build settings and writes them into one generated header.

# A host name or a bracketed IPv6 address, in an https address.
set(MT_HOST_PATTERN "([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*|\\[[0-9A-Fa-f:.]+\\])")

# Fails configuration with a clear message when a build setting has the wrong form.
function(mt_check_build_settings url identifier maker certificate_file)
  set(host "${MT_HOST_PATTERN}")
  if(NOT url MATCHES "^https://${host}(:([0-9]+))?/$")
    message(FATAL_ERROR
      "MARVEK_APP_URL must be an https address whose path is \"/\", such as "
      "https://app.example.com/ (no user, query or fragment); got \"${url}\"")
  endif()
  if(url MATCHES ":([0-9]+)/$")
    set(port "${CMAKE_MATCH_1}")
    if(port LESS 1 OR port GREATER 65535)
      message(FATAL_ERROR "MARVEK_APP_URL has the port ${port}, outside 1 to 65535")
    endif()
  endif()

  set(label "[A-Za-z_][A-Za-z0-9_-]*")
  if(NOT identifier MATCHES "^${label}(\\.${label})+\\.desktop$")
    message(FATAL_ERROR
      "MARVEK_APP_ID must be a reverse-domain identifier ending in \".desktop\", such as "
      "com.example.desktop; got \"${identifier}\"")
  endif()

  string(STRIP "${maker}" stripped_maker)
  if(maker STREQUAL "" OR NOT maker STREQUAL stripped_maker OR maker MATCHES "[\n\r\t]")
    message(FATAL_ERROR
      "MARVEK_MAKER must be a non-empty, single-line name without surrounding spaces; "
      "got \"${maker}\"")
  endif()

  if(NOT certificate_file STREQUAL "")
    if(NOT EXISTS "${certificate_file}")
      message(FATAL_ERROR "MARVEK_TRUSTED_CERT names a file that does not exist: ${certificate_file}")
    endif()
    file(READ "${certificate_file}" pem)
    string(REGEX MATCHALL "-----BEGIN CERTIFICATE-----" begins "${pem}")
    string(REGEX MATCHALL "-----END CERTIFICATE-----" ends "${pem}")
    list(LENGTH begins begin_count)
    list(LENGTH ends end_count)
    if(NOT begin_count EQUAL 1 OR NOT end_count EQUAL 1 OR pem MATCHES "PRIVATE KEY")
      message(FATAL_ERROR
        "MARVEK_TRUSTED_CERT must hold exactly one PEM certificate and no private key: "
        "${certificate_file}")
    endif()
  endif()
endfunction()

# Fails configuration with a clear message when the product's web page, which software centres
# show, is not an https address with a host (any path; no user, spaces or markup characters).
function(mt_check_homepage homepage)
  set(host "${MT_HOST_PATTERN}")
  # The address's own characters, less quotes and the list separator.
  set(rest "[A-Za-z0-9._~:/?#!$&()*+,=%-]*")
  if(NOT homepage MATCHES "^https://${host}(:([0-9]+))?(/${rest})?$")
    message(FATAL_ERROR
      "MARVEK_HOMEPAGE must be an https address with a host, such as https://www.example.com/ "
      "(no user, spaces, quotes or angle brackets); got \"${homepage}\"")
  endif()
  if(homepage MATCHES "^https://[^/]*:([0-9]+)(/|$)")
    set(port "${CMAKE_MATCH_1}")
    if(port LESS 1 OR port GREATER 65535)
      message(FATAL_ERROR "MARVEK_HOMEPAGE has the port ${port}, outside 1 to 65535")
    endif()
  endif()
endfunction()

# Fails configuration with a clear message when a macOS signing setting has the wrong form.
function(mt_check_signing_settings identity team_id)
  string(STRIP "${identity}" stripped_identity)
  # "-" is codesign's own word for ad hoc; an empty identity says it here.
  if(NOT identity STREQUAL stripped_identity OR identity MATCHES "[\n\r\t]"
     OR identity STREQUAL "-")
    message(FATAL_ERROR
      "MARVEK_SIGNING_IDENTITY must be empty (ad hoc signing) or the name of a keychain signing "
      "identity on one line without surrounding spaces; got \"${identity}\"")
  endif()

  string(REPEAT "[A-Z0-9]" 10 team_pattern)
  if(NOT team_id STREQUAL "" AND NOT team_id MATCHES "^${team_pattern}$")
    message(FATAL_ERROR
      "MARVEK_TEAM_ID must be empty or a team identifier of ten characters A-Z and 0-9; "
      "got \"${team_id}\"")
  endif()
endfunction()

# The Developer ID Installer identity that signs the Mac installer package: empty leaves the
# package unsigned, which device management will not install.
function(mt_check_installer_identity identity)
  string(STRIP "${identity}" stripped)
  if(NOT identity STREQUAL stripped OR identity MATCHES "[\n\r\t]" OR identity STREQUAL "-")
    message(FATAL_ERROR
      "MARVEK_INSTALLER_IDENTITY must be empty (an unsigned installer package) or the name of a "
      "keychain installer signing identity on one line without surrounding spaces; got "
      "\"${identity}\"")
  endif()
endfunction()

# Sets `out` to `value` written as a C++ string literal.
function(mt_cxx_string_literal out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

# Writes `header` with the build settings as constants.
function(mt_write_build_settings header url identifier maker certificate_file mock_capture)
  mt_check_build_settings("${url}" "${identifier}" "${maker}" "${certificate_file}")
  mt_cxx_string_literal(url_literal "${url}")
  mt_cxx_string_literal(identifier_literal "${identifier}")
  mt_cxx_string_literal(maker_literal "${maker}")
  if(certificate_file STREQUAL "")
    set(certificate_literal "std::nullopt")
  else()
    file(READ "${certificate_file}" pem)
    mt_cxx_string_literal(certificate_literal "${pem}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${certificate_file}")
  endif()
  if(mock_capture)
    set(mock_capture_literal "true")
  else()
    set(mock_capture_literal "false")
  endif()
  file(CONFIGURE OUTPUT "${header}" CONTENT [[
// Generated when the build is configured; do not edit.
#pragma once

#include <optional>
#include <string_view>

namespace mt::build_settings {

inline constexpr std::string_view kWebAppAddress = @url_literal@;
inline constexpr std::string_view kAppIdentifier = @identifier_literal@;
inline constexpr std::string_view kMaker = @maker_literal@;
inline constexpr std::optional<std::string_view> kTrustedCertificatePem = @certificate_literal@;
inline constexpr bool kMockCaptureDevices = @mock_capture_literal@;

}  // namespace mt::build_settings
]] @ONLY)
endfunction()

# Sets `out` to ON or OFF: whether the app uses the engine's simulated camera and microphone.
# `setting` is MARVEK_MOCK_CAPTURE: auto, ON or OFF. "auto" turns them on in a debug build for a
# machine without a camera (no /dev/video* on Linux), so that the demo's capture works. The macOS
# backend has no simulated devices, and a Mac never has /dev/video*: there "auto" is off and ON is
# refused rather than ignored.
function(mt_mock_capture out setting build_type apple has_camera)
  if(setting STREQUAL "auto")
    if(build_type STREQUAL "Debug" AND NOT apple AND NOT has_camera)
      set(${out} ON PARENT_SCOPE)
    else()
      set(${out} OFF PARENT_SCOPE)
    endif()
  elseif(setting)
    if(apple)
      message(FATAL_ERROR "MARVEK_MOCK_CAPTURE cannot be ON on macOS: its backend has no "
                          "simulated capture devices")
    endif()
    if(NOT build_type STREQUAL "Debug")
      message(FATAL_ERROR "MARVEK_MOCK_CAPTURE is for debug builds only, not ${build_type} builds")
    endif()
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()
