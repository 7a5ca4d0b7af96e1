# The application's icon as a hicolor icon theme inside the program, which needs no installation:
# the main window takes its images from it, and GTK 4 finds the icon there by name for the windows
# that name it.
#
#   mt_icon_resource(<target> <icon name> <resource prefix>)
#
# adds to <target> the compiled resource holding packaging/icons/<size>x<size>.png as
# <prefix>/hicolor/<size>x<size>/apps/<icon name>.png. The program registers it by calling
# mt_icons_register_resource(): a resource that registers itself from a constructor would be
# dropped by the linker from a static library that nothing else references.
find_program(GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)

function(mt_icon_resource target icon_name prefix)
  set(sizes 16 32 48 64 128 256 512)
  set(entries "")
  set(inputs "")
  foreach(size IN LISTS sizes)
    string(APPEND entries
      "    <file alias=\"hicolor/${size}x${size}/apps/${icon_name}.png\">${size}x${size}.png</file>\n")
    list(APPEND inputs "${PROJECT_SOURCE_DIR}/packaging/icons/${size}x${size}.png")
  endforeach()
  set(xml "${CMAKE_CURRENT_BINARY_DIR}/icon-resource/icons.gresource.xml")
  file(WRITE "${xml}.in" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<gresources>
  <gresource prefix=\"${prefix}\">
${entries}  </gresource>
</gresources>
")
  configure_file("${xml}.in" "${xml}" COPYONLY)
  set(source "${CMAKE_CURRENT_BINARY_DIR}/icon-resource/icons.c")
  add_custom_command(
    OUTPUT "${source}"
    COMMAND "${GLIB_COMPILE_RESOURCES}" --generate-source --target=${source}
            --c-name mt_icons --manual-register
            --sourcedir=${PROJECT_SOURCE_DIR}/packaging/icons "${xml}"
    DEPENDS "${xml}" ${inputs}
    COMMENT "Compiling the icon resource"
    VERBATIM)
  target_sources(${target} PRIVATE "${source}")
endfunction()
