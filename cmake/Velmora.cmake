# Build helpers shared by every folder. A folder's CMakeLists.txt uses only these, so the
# native, sanitizer and Windows variants of a target stay in step.

if(CMAKE_CROSSCOMPILING AND WIN32)
  set(VELMORA_WINDOWS ON)
  set(VELMORA_NATIVE OFF)
else()
  set(VELMORA_WINDOWS OFF)
  set(VELMORA_NATIVE ON)
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(VELMORA_32BIT ON)
else()
  set(VELMORA_32BIT OFF)
endif()

set(VELMORA_WARNINGS -Wall -Wextra)
set(VELMORA_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

if(VELMORA_WINDOWS)
  # No compiler DLLs next to the programs.
  add_link_options(-static -static-libgcc -static-libstdc++)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  add_compile_definitions(WINVER=0x0501 _WIN32_WINNT=0x0501 NOMINMAX)
else()
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endif()

# Maps a list of our targets to their sanitizer twins where one exists.
function(_velmora_san_libs out)
  set(result)
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^[A-Za-z0-9_]+$")
      list(APPEND result "$<IF:$<TARGET_EXISTS:${lib}_san>,${lib}_san,${lib}>")
    else()
      list(APPEND result ${lib})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# velmora_library(name SOURCES ... [LIBS ...] [WINDOWS_ONLY] [NATIVE_ONLY])
# A static library of ours. In the native build it also gets a twin `name_san` built with
# the sanitizers, which the sanitizer test twins link.
function(velmora_library name)
  cmake_parse_arguments(A "WINDOWS_ONLY;NATIVE_ONLY" "" "SOURCES;LIBS" ${ARGN})
  if(A_WINDOWS_ONLY AND NOT VELMORA_WINDOWS)
    return()
  endif()
  if(A_NATIVE_ONLY AND NOT VELMORA_NATIVE)
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(VELMORA_NATIVE)
    add_library(${name}_san STATIC ${A_SOURCES})
    target_compile_options(${name}_san PRIVATE ${VELMORA_WARNINGS} ${VELMORA_SANITIZE})
    _velmora_san_libs(san ${A_LIBS})
    target_link_libraries(${name}_san PUBLIC ${san})
    target_link_options(${name}_san PUBLIC ${VELMORA_SANITIZE})
  endif()
endfunction()

# velmora_native_test(name SOURCES ... [LIBS ...])
# A GoogleTest program run natively, registered twice: plain ("native.") and under
# AddressSanitizer and UBSan ("san.").
function(velmora_native_test name)
  if(NOT VELMORA_NATIVE)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} TEST_PREFIX "native.${name}." DISCOVERY_TIMEOUT 60)
  add_executable(${name}_san ${A_SOURCES})
  target_compile_options(${name}_san PRIVATE ${VELMORA_WARNINGS} ${VELMORA_SANITIZE})
  target_link_options(${name}_san PRIVATE ${VELMORA_SANITIZE})
  _velmora_san_libs(san ${A_LIBS})
  target_link_libraries(${name}_san PRIVATE ${san} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}_san TEST_PREFIX "san.${name}." DISCOVERY_TIMEOUT 60)
endfunction()

# velmora_windows_test(name SOURCES ... [LIBS ...] [GUI])
# A GoogleTest program built for Windows (bin/name.exe). Register it for the one ctest run
# with velmora_wine_test in the native build.
function(velmora_windows_test name)
  if(NOT VELMORA_WINDOWS)
    return()
  endif()
  cmake_parse_arguments(A "GUI" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET gtest)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} gmock gtest_main)
endfunction()

# velmora_wine_test(NAME name COMMAND [harness options... --] exe [args...] [XVFB] [TIMEOUT s]
#                   [ENV k=v ...])
# Registers a Windows program of the win64 build (exe given as its name in bin/, or a host
# script *.sh) as a test run under Wine by tests/harness/wine-test: a fresh prefix per ctest
# run, the drives, identities and damaged ranges the harness options ask for, and an Xvfb
# display when XVFB is given. The options are those of tests/harness/wine-test (see its top).
function(velmora_wine_test)
  if(NOT VELMORA_NATIVE OR NOT VELMORA_WINDOWS_BUILDS)
    return()
  endif()
  cmake_parse_arguments(A "XVFB" "NAME;TIMEOUT" "COMMAND;ENV" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set(xvfb)
  if(A_XVFB)
    set(xvfb --xvfb)
  endif()
  # Harness options may lead COMMAND, ended by "--" before the program.
  set(command ${A_COMMAND})
  if(NOT "--" IN_LIST command)
    list(PREPEND command "--")
  endif()
  add_test(NAME wine.${A_NAME}
    COMMAND ${VELMORA_ROOT}/tests/harness/wine-test --build ${CMAKE_BINARY_DIR} ${xvfb} ${command})
  set_tests_properties(wine.${A_NAME} PROPERTIES
    FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "VELMORA_WIN64_BIN=${CMAKE_BINARY_DIR}/win64/bin;${A_ENV}"
    SKIP_RETURN_CODE 77)
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt, in name order, so a new
# test area or tool joins without editing its parent.
function(velmora_add_subfolders)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT entries)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()

# velmora_depend_on_lang_index(dir): every compiled target of `dir` and its subfolders waits for
# the language index header, which their sources include.
function(velmora_depend_on_lang_index dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      add_dependencies(${target} lang_index)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    velmora_depend_on_lang_index(${sub})
  endforeach()
endfunction()
