# Pelorin.dll: the engine as the Windows DLL that callers bind by ordinal.
#
# - Exports: Pelorin.def gives the five ordinals with their plain names. On 32-bit
#   Windows the exports are __stdcall (PL_Init@0, ...); --enable-stdcall-fixup lets
#   the plain names of the .def file stand for them without a warning.
# - Runtime: libgcc and libstdc++ are linked in, so the DLL imports from system DLLs
#   only and needs no MinGW runtime DLL beside it.
# - Import library: the linker's own import library would bind by name; it is replaced
#   by one made from Pelorin-import-<arch>.def, which binds by ordinal.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(PELORIN_IMPORT_DEF ${CMAKE_CURRENT_LIST_DIR}/Pelorin-import-i686.def)
  set(PELORIN_IMPORT_DEF_OPTIONS --kill-at)
  target_link_options(pelorin PRIVATE -Wl,--enable-stdcall-fixup)
else()
  set(PELORIN_IMPORT_DEF ${CMAKE_CURRENT_LIST_DIR}/Pelorin-import-x86_64.def)
  set(PELORIN_IMPORT_DEF_OPTIONS)
endif()

target_sources(pelorin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Pelorin.def)
set_target_properties(pelorin PROPERTIES OUTPUT_NAME Pelorin PREFIX "")
target_link_options(pelorin PRIVATE -static)
add_custom_command(TARGET pelorin POST_BUILD
  COMMAND ${CMAKE_DLLTOOL} --input-def ${PELORIN_IMPORT_DEF} --dllname Pelorin.dll
          --output-lib $<TARGET_LINKER_FILE:pelorin> ${PELORIN_IMPORT_DEF_OPTIONS}
  COMMENT "Import library of Pelorin.dll that binds by ordinal"
  VERBATIM)
