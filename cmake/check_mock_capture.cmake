# Prints the simulated-capture choice for given circumstances:
#   cmake -DMARVEK_MOCK_CAPTURE=auto -DBUILD_TYPE=Debug -DAPPLE_TARGET=OFF -DHAS_CAMERA=OFF \
#         -P check_mock_capture.cmake
include("${CMAKE_CURRENT_LIST_DIR}/BuildSettings.cmake")
mt_mock_capture(choice "${MARVEK_MOCK_CAPTURE}" "${BUILD_TYPE}" "${APPLE_TARGET}" "${HAS_CAMERA}")
message(STATUS "simulated capture: ${choice}")
