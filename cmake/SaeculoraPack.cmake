# saeculora_add_pack(<target> <folder>): scrambles the shipped files found in <folder> with the
# packer, embeds them through Qt's resource system and makes a static library <target> that
# holds them and their registration table.
function(saeculora_add_pack target folder)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target})
  # Only to rebuild when a file changes; the packer decides which files are shipped.
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${folder}/*)
  add_custom_command(
    OUTPUT ${out}/packedfiles.cpp ${out}/qrc_${target}.cpp
    COMMAND pack ${folder} ${out} ${target}
    COMMAND Qt6::rcc --name ${target} --no-compress -o ${out}/qrc_${target}.cpp ${out}/${target}.qrc
    DEPENDS pack ${inputs}
    COMMENT "Packing the shipped files of ${folder}"
    VERBATIM)
  add_library(${target} STATIC ${out}/packedfiles.cpp ${out}/qrc_${target}.cpp)
  target_link_libraries(${target} PRIVATE saeculora_options Qt6::Core)
endfunction()
