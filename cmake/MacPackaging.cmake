# The macOS app's property lists, entitlements, designated requirement and signing scripts,
# generated when the build is configured so that any machine can check them; only a Mac signs.
include("${CMAKE_CURRENT_LIST_DIR}/BuildSettings.cmake")

set(MARVEK_SIGNING_IDENTITY "" CACHE STRING
    "The name of the keychain identity that signs the macOS app; empty signs ad hoc")
set(MARVEK_TEAM_ID "" CACHE STRING
    "The signing team's identifier (ten characters A-Z and 0-9) that the app's designated \
requirement names; empty leaves the requirement to codesign")

set(MARVEK_INSTALLER_IDENTITY "" CACHE STRING
    "The name of the keychain Developer ID Installer identity that signs the macOS installer \
package; empty leaves it unsigned")

set(MT_MAC_PACKAGING_DIR "${CMAKE_CURRENT_LIST_DIR}/../packaging/macos")
# The oldest macOS the app runs on; the Info.plist and verify.sh both name it.
set(MT_MACOS_MINIMUM "11.0")
# The SDK a release is built against (Xcode 26.4), and so the hardened runtime's version that
# the signature records; verify.sh checks both.
set(MT_MACOS_SDK "26.4")
set(MT_HARDENED_RUNTIME_VERSION "26.4.0")
# Apple silicon's page size, so that a page of code is checked as the system maps it.
set(MT_SIGNING_PAGE_SIZE 16384)

# Sets `out` to `value` with the characters that XML reserves in text escaped.
function(mt_xml_text out value)
  string(REPLACE "&" "&amp;" value "${value}")
  string(REPLACE "<" "&lt;" value "${value}")
  string(REPLACE ">" "&gt;" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Sets `out` to `value` as a single-quoted POSIX shell word.
function(mt_shell_word out value)
  string(REPLACE "'" "'\\''" value "${value}")
  set(${out} "'${value}'" PARENT_SCOPE)
endfunction()

# Sets `out` to the disk image's file name: the product's name and the version, with a hyphen for
# each run of characters that a download's address would have to escape.
function(mt_disk_image_name out product version)
  string(REGEX REPLACE "[^A-Za-z0-9._]+" "-" name "${product}-${version}")
  string(REGEX REPLACE "^-+|-+$" "" name "${name}")
  set(${out} "${name}.dmg" PARENT_SCOPE)
endfunction()

# Writes the macOS packaging files into `out_dir`: embedded-Info.plist (for the executable's
# __TEXT,__info_plist section), Info.plist (for the bundle), entitlements.plist, requirement.txt
# (only with a team: without one, codesign's own designated requirement is the safer one),
# sign.sh, verify.sh with the section reader it uses, macho_section.py, and dist.sh, which makes
# the disk image and the installer package (with components.plist, the package's bundle list),
# the package signed with MARVEK_INSTALLER_IDENTITY.
function(mt_write_mac_packaging out_dir executable product identifier version signing_identity
                                team_id)
  mt_check_signing_settings("${signing_identity}" "${team_id}")
  mt_check_installer_identity("${MARVEK_INSTALLER_IDENTITY}")
  # The identifier stands quoted in the requirement; the build settings' own check is stricter.
  if(NOT identifier MATCHES "^[A-Za-z0-9_.-]+$")
    message(FATAL_ERROR "the application identifier \"${identifier}\" cannot name a macOS app")
  endif()
  # The product names the bundle inside the disk image, and the image's volume.
  if(product STREQUAL "" OR product MATCHES "[/:]" OR product MATCHES "^\\.")
    message(FATAL_ERROR "the product name \"${product}\" cannot name a file on macOS")
  endif()
  set(templates "${MT_MAC_PACKAGING_DIR}")
  set(minimum_system "${MT_MACOS_MINIMUM}")
  set(page_size "${MT_SIGNING_PAGE_SIZE}")
  set(sdk_version "${MT_MACOS_SDK}")
  set(runtime_version "${MT_HARDENED_RUNTIME_VERSION}")

  # The usage texts name the product, so they are made from its name.
  mt_xml_text(camera_usage_xml
    "${product} requires access to your camera for document verification and desk collaboration.")
  mt_xml_text(microphone_usage_xml
    "${product} requires access to your microphone for voice queries and desk collaboration.")
  mt_xml_text(product_xml "${product}")
  mt_xml_text(version_xml "${version}")
  mt_xml_text(identifier_xml "${identifier}")
  mt_xml_text(executable_xml "${executable}")

  # The section's bytes are what the executable carries, so they end at </plist> exactly.
  set(staged "${out_dir}/embedded-Info.plist.staged")
  configure_file("${templates}/embedded-Info.plist.in" "${staged}" @ONLY)
  file(READ "${staged}" embedded)
  string(REGEX REPLACE "\n$" "" embedded "${embedded}")
  file(WRITE "${staged}" "${embedded}")
  # Rewritten only when it changes, so that a link that takes it in is not redone for nothing.
  file(COPY_FILE "${staged}" "${out_dir}/embedded-Info.plist" ONLY_IF_DIFFERENT)
  file(REMOVE "${staged}")

  configure_file("${templates}/Info.plist.in" "${out_dir}/Info.plist" @ONLY)
  configure_file("${templates}/components.plist.in" "${out_dir}/components.plist" @ONLY)
  configure_file("${templates}/entitlements.plist" "${out_dir}/entitlements.plist" COPYONLY)
  configure_file("${templates}/macho_section.py" "${out_dir}/macho_section.py" COPYONLY)

  if(team_id STREQUAL "")
    file(REMOVE "${out_dir}/requirement.txt")
  else()
    configure_file("${templates}/requirement.txt.in" "${out_dir}/requirement.txt" @ONLY)
  endif()

  mt_shell_word(identity_sh "${signing_identity}")
  mt_shell_word(team_id_sh "${team_id}")
  mt_shell_word(identifier_sh "${identifier}")
  mt_shell_word(executable_sh "${executable}")
  mt_shell_word(product_sh "${product}")
  mt_disk_image_name(image "${product}" "${version}")
  mt_shell_word(image_sh "${image}")
  mt_shell_word(installer_identity_sh "${MARVEK_INSTALLER_IDENTITY}")
  mt_shell_word(package_sh "${executable}-${version}.pkg")
  mt_shell_word(version_sh "${version}")
  foreach(script IN ITEMS sign.sh verify.sh dist.sh)
    configure_file("${templates}/${script}.in" "${out_dir}/${script}" @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
  endforeach()
endfunction()
