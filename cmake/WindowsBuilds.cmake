# The two Windows builds, driven from the native build so that one build and one ctest
# cover everything. Off with -DVELMORA_WINDOWS_BUILDS=OFF for a quick native-only loop.
include(ExternalProject)

if(VELMORA_WINDOWS_BUILDS)
  ExternalProject_Add(win64
    SOURCE_DIR ${VELMORA_ROOT}
    BINARY_DIR ${CMAKE_BINARY_DIR}/win64
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${VELMORA_ROOT}/cmake/mingw64.cmake -DCMAKE_BUILD_TYPE=Release
               -DVELMORA_LAME_SOURCE=${VELMORA_LAME_SOURCE}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  # The 32-bit compile exists to check the Windows 95/98/ME layouts of the disk module.
  ExternalProject_Add(win32
    SOURCE_DIR ${VELMORA_ROOT}
    BINARY_DIR ${CMAKE_BINARY_DIR}/win32
    CMAKE_GENERATOR Ninja
    LIST_SEPARATOR |
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${VELMORA_ROOT}/cmake/mingw32.cmake -DCMAKE_BUILD_TYPE=Release
               -DVELMORA_ONLY=os|disk
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")

  add_test(NAME wine.prefix
    COMMAND ${VELMORA_ROOT}/tests/harness/wine-test --build ${CMAKE_BINARY_DIR} --init)
  set_tests_properties(wine.prefix PROPERTIES FIXTURES_SETUP wine_prefix RESOURCE_LOCK wine TIMEOUT 300)
endif()
