# pack_asset_table(<target> <folder> <function>): a library whose <function>() answers
# the packed files of <folder>. The packer (the target `pack_assets`) runs on the build
# machine.
function(pack_asset_table target folder function_name)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${folder}/*")
  set(output "${CMAKE_BINARY_DIR}/generated/${target}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/generated"
    COMMAND pack_assets "${folder}" "${output}" ${function_name}
    DEPENDS pack_assets ${inputs}
    COMMENT "Packing ${folder}"
    VERBATIM)
  add_library(${target} STATIC "${output}")
  target_link_libraries(${target} PUBLIC brevolan_core)
endfunction()
