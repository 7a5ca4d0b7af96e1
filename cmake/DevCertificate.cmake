# A self-signed certificate for localhost that development and test builds trust for the web
# application's host. Made once per build folder, never committed.
function(mt_dev_certificate dir out_certificate out_key)
  set(certificate "${dir}/localhost-cert.pem")
  set(key "${dir}/localhost-key.pem")
  if(NOT EXISTS "${certificate}" OR NOT EXISTS "${key}")
    find_program(OPENSSL openssl REQUIRED)
    file(MAKE_DIRECTORY "${dir}")
    execute_process(
      COMMAND "${OPENSSL}" req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes
              -days 825 -subj "/CN=localhost"
              -addext "subjectAltName=DNS:localhost,IP:127.0.0.1"
              -keyout "${key}" -out "${certificate}"
      RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cannot make the development certificate: ${error}")
    endif()
  endif()
  set(${out_certificate} "${certificate}" PARENT_SCOPE)
  set(${out_key} "${key}" PARENT_SCOPE)
endfunction()
