# Checks build settings on their own: cmake -DMARVEK_APP_URL=... -P check_build_settings.cmake
include("${CMAKE_CURRENT_LIST_DIR}/BuildSettings.cmake")
if(NOT DEFINED MARVEK_TRUSTED_CERT)
  set(MARVEK_TRUSTED_CERT "")
endif()
mt_check_build_settings("${MARVEK_APP_URL}" "${MARVEK_APP_ID}" "${MARVEK_MAKER}"
                        "${MARVEK_TRUSTED_CERT}")
message(STATUS "build settings are well formed")
