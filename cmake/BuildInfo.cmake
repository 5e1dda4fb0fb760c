# The About screen's build facts, fixed when CMake configures: the version
# (the project's), a build number (the commit count) and the build date
# (SOURCE_DATE_EPOCH when set, else the date of the commit), so two builds of
# one commit say the same.
find_package(Git QUIET)
set(OV_BUILD_NUMBER 0)
set(OV_BUILD_EPOCH 0)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND count)
    set(OV_BUILD_NUMBER ${count})
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND stamp)
    set(OV_BUILD_EPOCH ${stamp})
  endif()
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(OV_BUILD_EPOCH $ENV{SOURCE_DATE_EPOCH})
endif()
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/online/OVInfoViewController.cpp PROPERTIES COMPILE_DEFINITIONS
  "OV_VERSION=\"${PROJECT_VERSION}\";OV_BUILD_NUMBER=\"${OV_BUILD_NUMBER}\";OV_BUILD_EPOCH=${OV_BUILD_EPOCH}")
