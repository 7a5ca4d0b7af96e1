# Writes the macOS packaging files on their own, as the configured build does:
#   cmake -DOUTPUT_DIR=... -DMARVEK_APP_ID=... [-DMARVEK_TEAM_ID=...] [-DMARVEK_SIGNING_IDENTITY=...]
#         [-DMARVEK_INSTALLER_IDENTITY=...] [-DPRODUCT_NAME=...] [-DVERSION=...] [-DEXECUTABLE=...] -P generate.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/MacPackaging.cmake")

foreach(required IN ITEMS OUTPUT_DIR MARVEK_APP_ID)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "generate.cmake needs -D${required}=...")
  endif()
endforeach()
foreach(setting IN ITEMS MARVEK_TEAM_ID MARVEK_SIGNING_IDENTITY MARVEK_INSTALLER_IDENTITY)
  if(NOT DEFINED ${setting})
    set(${setting} "")
  endif()
endforeach()
if(NOT DEFINED PRODUCT_NAME)
  set(PRODUCT_NAME "Marvek Tolin")
endif()
if(NOT DEFINED VERSION)
  set(VERSION "1.0.0")
endif()
if(NOT DEFINED EXECUTABLE)
  set(EXECUTABLE "marvek-tolin-desktop")
endif()
mt_write_mac_packaging("${OUTPUT_DIR}" "${EXECUTABLE}" "${PRODUCT_NAME}" "${MARVEK_APP_ID}"
                       "${VERSION}" "${MARVEK_SIGNING_IDENTITY}" "${MARVEK_TEAM_ID}")
