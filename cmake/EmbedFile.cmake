# Embeds a file in the program as constant bytes, at build time.
#
#   mt_embed_file(<target> <input file> <C++ name>)
#
# adds a generated source to <target> that defines, in namespace mt::embedded,
#   extern const unsigned char <name>[];   // the file's bytes, then one zero byte
#   extern const std::size_t <name>_size;  // the number of the file's bytes
# The source is made again whenever the input changes.
set(MT_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_file.cmake")

function(mt_embed_file target input name)
  get_filename_component(input "${input}" ABSOLUTE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${name}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DNAME=${name}
            -P "${MT_EMBED_SCRIPT}"
    DEPENDS "${input}" "${MT_EMBED_SCRIPT}"
    COMMENT "Embedding ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
