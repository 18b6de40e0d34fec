# kova_warnings(target): our warning level. Never -Werror: the compiler launcher keeps each object's
# warnings beside it and CI fails on any of them (cmake/compile.sh), so a tree is the same in and
# out of CI.
function(kova_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# kova_lto_compile(target) / kova_lto_link(target): compiled for link-time optimisation and linked
# with it. Nothing when KOVA_USE_LTO is off (dev trees).
function(kova_lto_compile target)
  if(KOVA_USE_LTO)
    target_compile_options(${target} PRIVATE -flto=auto)
  endif()
endfunction()
function(kova_lto_link target)
  if(KOVA_USE_LTO)
    # Qt's inline containers trip this size check when inlined across files: not ours to mend.
    target_link_options(${target} PRIVATE -flto=auto -Wno-alloc-size-larger-than)
  endif()
endfunction()

# kova_pch(target): the Qt and standard headers most of our files include, precompiled once for
# every library (every tree: a release tree's objects spent most of their compile parsing them). A precompiled header is about 100 MB: one per target cost
# seconds each to make, and ccache stored and hashed every copy. The holder target compiles the
# way the libraries do (position-independent, without Qt's keywords), or the compiler refuses the
# header (-Winvalid-pch). The test programs have none: loading it cost their objects as much
# system time as it saved them of user time (six test objects: 185 s of CPU with it, 189 s
# without), and it was one more step that all of them waited for.
set(KOVA_PCH_HEADERS <QString> <QStringList> <QHash> <QByteArray> <vector> <memory> <functional>
  <algorithm> <array> <string> <cstdint> <cmath> <optional> <map>)
function(kova_pch target)
  if(NOT KOVA_USE_PCH)
    return()
  endif()
  set(holder kova_pch_libraries)
  if(NOT TARGET ${holder})
    set(stub ${CMAKE_BINARY_DIR}/stubs/${holder}.cpp)
    file(CONFIGURE OUTPUT ${stub} CONTENT "// Holds the precompiled header its users share.\n")
    add_library(${holder} OBJECT ${stub})
    target_include_directories(${holder} PRIVATE ${CMAKE_SOURCE_DIR})
    kova_warnings(${holder})
    target_link_libraries(${holder} PRIVATE Qt6::Core)
    target_compile_definitions(${holder} PRIVATE QT_NO_KEYWORDS)
    target_precompile_headers(${holder} PRIVATE ${KOVA_PCH_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# kova_library(name SHARED|STATIC dir... DEPS libs...): a library of every source below the folders.
# New files need no CMake edit (globbed, re-checked at build time).
function(kova_library name kind)
  cmake_parse_arguments(KL "" "" "DEPS" ${ARGN})
  set(srcs)
  foreach(dir IN LISTS KL_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND srcs ${found})
  endforeach()
  set(has_cpp FALSE)
  foreach(s IN LISTS srcs)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(NOT has_cpp)
    # Nothing built here yet: keep the target so dependants link.
    set(stub ${CMAKE_BINARY_DIR}/stubs/${name}_stub.cpp)
    file(WRITE ${stub} "namespace kova { int ${name}_present = 0; }\n")
    list(APPEND srcs ${stub})
  endif()
  if(KOVA_USE_UNITY)
    kova_unity_library(srcs ${name} ${srcs})
  endif()
  add_library(${name} ${kind} ${srcs})
  if(${name}_GROUPS)
    add_dependencies(${name} ${${name}_GROUPS})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${KL_DEPS})
  target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  kova_warnings(${name})
  if(KOVA_USE_UNITY)
    # the included sources are headers to GCC: an anonymous type in a class is theirs to keep
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  kova_pch(${name})
  kova_lto_compile(${name})
  if(kind STREQUAL "SHARED")
    kova_lto_link(${name})
    kova_bind_functions_inside(${name})
  endif()
endfunction()

# kova_bind_functions_inside(target): a shared library's calls of its own functions, and its
# virtual tables' entries, bind inside it at link time (-Bsymbolic-functions), and the compiler
# may inline and call them directly (-fno-semantic-interposition): the loader then relocates them
# by offset instead of looking each up by name at every start (libkova_automation.so: 25 of its
# 67 symbol relocations and 48 of its lazy ones). Data is not bound so: a program's copy of a
# library's variable stays the one copy every library sees.
function(kova_bind_functions_inside target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  endif()
endfunction()

# kova_local_symbols(target map): the symbols a linker version script (below the source folder)
# names as local stay inside the shared library.
function(kova_local_symbols target map)
  set(script ${CMAKE_SOURCE_DIR}/${map})
  target_link_options(${target} PRIVATE -Wl,--version-script=${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# kova_unity_library(out name sources...): the library's .cpp as unity objects, grouped by
# tools/unity_groups.py so that no source of a group names what another declares at file scope
# (a helper of one name and another signature would be called in its place without an error).
# The groups are made again at build time whenever a source or header changes; the count of
# unity files is fixed here, with spares, and the build says "run cmake again" should a change
# need more. Sources with compile options of their own, or marked SKIP_UNITY_BUILD_INCLUSION,
# stay as they are. 323 library objects took
# about 2 750 s of job time in a cold build of the dev tree; eight neighbours as one object took a
# third of their time one by one.
function(kova_unity_library out name)
  set(cpps)
  set(rest)
  foreach(src IN LISTS ARGN)
    get_source_file_property(options ${src} COMPILE_OPTIONS)
    get_source_file_property(defines ${src} COMPILE_DEFINITIONS)
    get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(src MATCHES "\\.cpp$" AND NOT options AND NOT defines AND NOT skip)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
      list(APPEND cpps ${rel})
    else()
      list(APPEND rest ${src})
    endif()
  endforeach()
  list(LENGTH cpps count)
  if(count LESS 2)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  list(SORT cpps)
  set(dir ${CMAKE_BINARY_DIR}/unity)
  set(listing ${dir}/${name}.sources)
  list(JOIN cpps "\n" lines)
  file(CONFIGURE OUTPUT ${listing} CONTENT "${lines}\n")
  set(script ${CMAKE_SOURCE_DIR}/tools/unity_groups.py)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${script} count --list ${listing}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE groups RESULT_VARIABLE rc
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tools/unity_groups.py could not group ${name}'s sources")
  endif()
  math(EXPR files "${groups} + 1 + ${groups} / 8")
  # Each unity object's source is a fixed file that includes its group (unity/groups/), which
  # the build writes: a command of the library's own would wait for the libraries it links to be
  # linked, and then the libraries' compiles would follow one another.
  set(unity)
  set(groups)
  math(EXPR last "${files} - 1")
  foreach(k RANGE ${last})
    set(wrapper ${dir}/${name}_${k}.cpp)
    file(CONFIGURE OUTPUT ${wrapper} CONTENT "#include \"groups/${name}_${k}.cpp\"\n")
    list(APPEND unity ${wrapper})
    list(APPEND groups ${dir}/groups/${name}_${k}.cpp)
  endforeach()
  set(sources)
  foreach(rel IN LISTS cpps)
    list(APPEND sources ${CMAKE_SOURCE_DIR}/${rel})
  endforeach()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.h
    ${CMAKE_SOURCE_DIR}/datatables/*.h ${CMAKE_SOURCE_DIR}/engine/*.h ${CMAKE_SOURCE_DIR}/persistence/*.h
    ${CMAKE_SOURCE_DIR}/drawing/*.h ${CMAKE_SOURCE_DIR}/explorer/*.h ${CMAKE_SOURCE_DIR}/grid/*.h
    ${CMAKE_SOURCE_DIR}/planning/*.h ${CMAKE_SOURCE_DIR}/optimisation/*.h ${CMAKE_SOURCE_DIR}/workbook/*.h
    ${CMAKE_SOURCE_DIR}/shell/*.h ${CMAKE_SOURCE_DIR}/ui/*.h)
  add_custom_command(OUTPUT ${groups}
    COMMAND ${Python3_EXECUTABLE} ${script} write --list ${listing} --name ${name} --out ${dir}/groups
      --count ${files}
    DEPENDS ${script} ${listing} ${sources} ${headers}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Grouping ${name}'s sources into unity objects" VERBATIM)
  add_custom_target(${name}_groups DEPENDS ${groups})
  set(${name}_GROUPS ${name}_groups PARENT_SCOPE)
  # the sources stay in the target for the editors, compiled through the unity files only
  set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY TRUE)
  set(${out} ${rest} ${sources} ${unity} PARENT_SCOPE)
endfunction()

# kova_unity(out name sources...): the .cpp among the sources, up to sixteen neighbours to one
# generated file that includes them (build/unity/NAME_K.cpp), as few files as that takes with the
# sources spread evenly over them, for out; the headers as they are. Each compile starts by parsing
# Qt, GoogleTest and the headers of the floor it tests: eight test files of one folder took 92 s of
# compile CPU one by one and 22 s as one object (then with a precompiled header); two objects of
# eight engine test files took 39.5-42.6 s, the sixteen as one 29.8-38.7 s.
# The generated files name each source by its path below the source folder, so they read the same
# in every clone and a fresh clone hits the compiler cache (CMake's own unity files hold absolute
# paths). GCC takes the included files for headers and would warn of every test fixture in an
# anonymous namespace (-Wsubobject-linkage), which in a source file is where it belongs.
function(kova_unity out name)
  set(cpps ${ARGN})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  list(SORT cpps)
  set(headers ${ARGN})
  list(FILTER headers EXCLUDE REGEX "\\.cpp$")
  list(LENGTH cpps count)
  math(EXPR objects "(${count} + 15) / 16")
  set(result ${headers})
  set(batch "")
  set(done 0)
  set(k 0)
  foreach(src IN LISTS cpps)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    string(APPEND batch "#include \"${rel}\"\n")
    math(EXPR done "${done} + 1")
    # the k-th object ends where its share of the sources does
    math(EXPR share "(${k} + 1) * ${count} / ${objects}")
    if(done EQUAL share)
      set(file ${CMAKE_BINARY_DIR}/unity/${name}_${k}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "// Made by cmake/Kova.cmake (kova_unity).\n${batch}")
      list(APPEND result ${file})
      set(batch "")
      math(EXPR k "${k} + 1")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# kova_test_optimisation(target): test programs compile without optimisation. Their code is
# assertions around calls into the libraries, which keep their own level; GCC's optimiser was most
# of a test object's compile time for nothing a test measures (a third more at -O2 than at -O1;
# six of the largest test objects took 185 s of compile CPU at -O1, 128 s at -O0).
function(kova_test_optimisation target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# kova_test(name dir [GUI|WIDGETS] [SHARDS n] DEPS libs...): one GoogleTest program of every .cpp in
# tests/<dir>. GUI: the program runs under a QGuiApplication (fonts, text drawing) on the offscreen
# platform; WIDGETS: under a QApplication (windows), likewise.
# ctest runs the program as n processes (GoogleTest's shards: every n-th test), not one process per
# test: a process per test spent most of the two minutes the tests took in starting programs.
# A single test still runs with the program's --gtest_filter.
function(kova_test name dir)
  cmake_parse_arguments(KT "GUI;WIDGETS" "SHARDS" "DEPS" ${ARGN})
  if(NOT KT_SHARDS)
    set(KT_SHARDS 1)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/tests/${dir}/*.h)
  if(NOT srcs)
    return()
  endif()
  kova_unity(objects ${name} ${srcs})
  add_executable(${name} ${objects})
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  if(KT_WIDGETS)
    target_link_libraries(${name} PRIVATE kova_testmain_widgets)
  elseif(KT_GUI)
    target_link_libraries(${name} PRIVATE kova_testmain_gui)
  else()
    target_link_libraries(${name} PRIVATE kova_testmain)
  endif()
  target_link_libraries(${name} PRIVATE kova_testsupport ${KT_DEPS})
  kova_warnings(${name})
  kova_test_optimisation(${name})
  kova_lto_link(${name})
  kova_test_shards(${name} ${KT_SHARDS})
endfunction()

# kova_test_shards(program n): the program's tests as n ctest entries program.1 ... program.n.
# The programs of more shards are the longer ones: their shards start first.
function(kova_test_shards name shards)
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    math(EXPR shown "${i} + 1")
    add_test(NAME ${name}.${shown} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    set_tests_properties(${name}.${shown} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}"
      COST ${shards})
  endforeach()
endfunction()
