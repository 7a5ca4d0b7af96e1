# Makes an app executable a macOS app bundle: the Info.plist and icon of the bundle, the same
# property list inside the executable itself (its __info_plist section), and a signature made
# right after the link, ad hoc unless a signing identity is set.
#
# `packaging_dir` holds the files that mt_write_mac_packaging wrote for this app.
function(mt_mac_bundle target packaging_dir)
  set(icon "${MT_ICONS_DIR}/icon.icns")
  target_sources(${target} PRIVATE "${icon}")
  set_source_files_properties("${icon}" PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
  set_target_properties(${target} PROPERTIES
    MACOSX_BUNDLE TRUE
    MACOSX_BUNDLE_INFO_PLIST "${packaging_dir}/Info.plist"
    LINK_DEPENDS "${packaging_dir}/embedded-Info.plist")
  target_link_options(${target} PRIVATE
    "LINKER:-sectcreate,__TEXT,__info_plist,${packaging_dir}/embedded-Info.plist")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${packaging_dir}/sign.sh" "$<TARGET_BUNDLE_DIR:${target}>"
    COMMENT "Signing ${target}.app"
    VERBATIM)
endfunction()
