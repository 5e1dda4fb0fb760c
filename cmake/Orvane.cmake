# Helpers shared by the subsystem folders.

# ov_subsystem(<name> DEPENDS <libs...>)
# Builds src/<name>/**/*.cpp into the library ov_<name>; an empty folder gives an
# interface library so the dependency chain stays whole.
function(ov_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  if(sources)
    add_library(ov_${name} STATIC ${sources})
    target_include_directories(ov_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_compile_options(ov_${name} PRIVATE ${OV_WARNINGS})
    target_link_libraries(ov_${name} PUBLIC ${ARG_DEPENDS} ${ARG_LIBS})
  else()
    add_library(ov_${name} INTERFACE)
    target_include_directories(ov_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(ov_${name} INTERFACE ${ARG_DEPENDS} ${ARG_LIBS})
  endif()
endfunction()
