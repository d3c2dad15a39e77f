# The fuzz targets: libFuzzer with AddressSanitizer and UBSan, in a build of
# their own (scripts/fuzz.sh makes it).  The layer and the program are built
# with coverage so the fuzzer sees their branches.  Each target is also a
# short test: ctest -L fuzz runs each for a few seconds from its seeds.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "FORKOPEN_FUZZ needs clang++: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

set(FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined
  -fno-omit-frame-pointer)
foreach(lib platform platform_x11 startup shell desktop_sync forkopen_program)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${FUZZ_SANITIZERS})
endforeach()
# Everything that links the layer needs the sanitizers' runtime.
target_link_options(platform INTERFACE -fsanitize=address,undefined)

set(FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz target runs under ctest")
foreach(target associate_fuzz caret_fuzz desktop_sync_fuzz keyfile_fuzz mime_database_fuzz names_fuzz
    opened_file_fuzz profile_fuzz profile_write_fuzz program_list_fuzz randr_reply_fuzz
    wayland_events_fuzz winexec_fuzz winopen_fuzz wsprintf_fuzz)
  add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp)
  # C++ only: the Wayland protocols' tables are C.
  target_compile_options(${target} PRIVATE
    "$<$<COMPILE_LANGUAGE:CXX>:-fsanitize=fuzzer;${FUZZ_SANITIZERS}>")
  target_link_options(${target} PRIVATE -fsanitize=fuzzer ${FUZZ_SANITIZERS})
  target_include_directories(${target} PRIVATE platform platform/include forkopen tests programs)
  # winopen's main() tells of failures in a box when there is a display,
  # on the backend the start-up chooses.
  target_link_libraries(${target} PRIVATE forkopen_program startup shell desktop_sync)
  # The Wayland backend built in, on the tests' own compositor; the keysym
  # table and the text helpers come from platform_x11 (through startup).
  if(target STREQUAL "wayland_events_fuzz")
    target_sources(${target} PRIVATE ${WAYLAND_BACKEND_SOURCES} ${WAYLAND_PROTOCOL_CODE}
      ${CMAKE_SOURCE_DIR}/tests/support/fake_compositor.cpp)
    add_dependencies(${target} wayland_protocols)
    target_include_directories(${target} PRIVATE platform/display ${WAYLAND_GENERATED}
      ${WAYLAND_LATER_INCLUDE_DIRS})
    target_link_libraries(${target} PRIVATE PkgConfig::WAYLAND PkgConfig::WAYLAND_SERVER xkbcommon)
  endif()
  add_test(NAME fuzz.${target}
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fuzz.sh --build ${CMAKE_BINARY_DIR}
      --seconds ${FUZZ_SECONDS} ${target})
  set_tests_properties(fuzz.${target} PROPERTIES LABELS fuzz TIMEOUT 300)
endforeach()
