# Checks build settings on their own: cmake -DMARVEK_APP_URL=... -P check_build_settings.cmake
include("${CMAKE_CURRENT_LIST_DIR}/BuildSettings.cmake")
if(NOT DEFINED MARVEK_TRUSTED_CERT)
  set(MARVEK_TRUSTED_CERT "")
endif()
mt_check_build_settings("${MARVEK_APP_URL}" "${MARVEK_APP_ID}" "${MARVEK_MAKER}"
                        "${MARVEK_TRUSTED_CERT}")
foreach(setting IN ITEMS MARVEK_SIGNING_IDENTITY MARVEK_TEAM_ID)
  if(NOT DEFINED ${setting})
    set(${setting} "")
  endif()
endforeach()
mt_check_signing_settings("${MARVEK_SIGNING_IDENTITY}" "${MARVEK_TEAM_ID}")
message(STATUS "build settings are well formed")
