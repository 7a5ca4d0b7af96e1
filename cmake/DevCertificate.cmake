# A self-signed certificate for localhost that development and test builds trust for the web
# application's host. Made once per build folder, never committed.
function(mt_dev_certificate dir out_certificate out_key)
  set(certificate "${dir}/localhost-cert.pem")
  set(key "${dir}/localhost-key.pem")
  # On a Mac, Homebrew's OpenSSL: the system's older command lacks options used here.
  find_program(OPENSSL openssl HINTS /opt/homebrew/opt/openssl@3/bin /usr/local/opt/openssl@3/bin
               REQUIRED)
  set(fresh FALSE)
  if(EXISTS "${certificate}" AND EXISTS "${key}")
    # A certificate that expires within 30 days is made anew.
    execute_process(COMMAND "${OPENSSL}" x509 -checkend 2592000 -noout -in "${certificate}"
                    RESULT_VARIABLE expiring OUTPUT_QUIET ERROR_QUIET)
    if(expiring EQUAL 0)
      set(fresh TRUE)
    endif()
  endif()
  if(NOT fresh)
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
