# Installs the application the freedesktop way (executable, desktop entry, AppStream metainfo,
# hicolor icons) and packages it as a .deb with CPack; dpkg-shlibdeps works out the runtime
# dependencies from the executable. linux/dist.sh in the build folder makes the release's .deb
# with its sum.
include(GNUInstallDirs)

# Sets `out` to `text` escaped for XML's element text.
function(mt_xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(mt_linux_package target product_name description maker homepage)
  set(MT_PRODUCT_NAME "${product_name}")
  set(MT_DESCRIPTION "${description}")
  set(MT_EXECUTABLE "${target}")
  set(MT_APP_ID "${MARVEK_APP_ID}")
  # The metainfo's text: the maker and its reverse-domain id (the application identifier without
  # its last label), the product's web page.
  mt_xml_text(MT_MAKER_XML "${maker}")
  mt_xml_text(MT_HOMEPAGE_XML "${homepage}")
  string(REGEX REPLACE "\\.[^.]*$" "" MT_DEVELOPER_ID "${MARVEK_APP_ID}")
  # Window icons are found by this name in the icon theme, installed or built in.
  set(MT_ICON_NAME "${target}")
  set(out "${PROJECT_BINARY_DIR}/linux")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/linux/app.desktop.in"
                 "${out}/${MARVEK_APP_ID}.desktop" @ONLY)
  configure_file("${PROJECT_SOURCE_DIR}/packaging/linux/app.metainfo.xml.in"
                 "${out}/${MARVEK_APP_ID}.metainfo.xml" @ONLY)
  mt_shell_word(build_dir_sh "${PROJECT_BINARY_DIR}")
  mt_shell_word(cpack_sh "${CMAKE_CPACK_COMMAND}")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/linux/dist.sh.in" "${out}/dist.sh" @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)

  install(TARGETS ${target} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(FILES "${out}/${MARVEK_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${out}/${MARVEK_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
  foreach(size IN ITEMS 16 32 48 64 128 256 512)
    install(FILES "${PROJECT_SOURCE_DIR}/packaging/icons/${size}x${size}.png"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME "${MT_ICON_NAME}.png")
  endforeach()
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/icons/icon.svg"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
          RENAME "${MT_ICON_NAME}.svg")

  set(CPACK_GENERATOR DEB PARENT_SCOPE)
  set(CPACK_PACKAGE_NAME "${target}" PARENT_SCOPE)
  set(CPACK_PACKAGE_VENDOR "${maker}" PARENT_SCOPE)
  set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}" PARENT_SCOPE)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${description}" PARENT_SCOPE)
  set(CPACK_PACKAGING_INSTALL_PREFIX "/usr" PARENT_SCOPE)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maker}" PARENT_SCOPE)
  set(CPACK_DEBIAN_PACKAGE_SECTION "web" PARENT_SCOPE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON PARENT_SCOPE)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT PARENT_SCOPE)
  set(CPACK_STRIP_FILES ON PARENT_SCOPE)
endfunction()
