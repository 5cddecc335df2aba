# Helper functions shared by every folder's CMakeLists.txt.

# The test programs' own sources are optimized for a quick compile: they are half of the build's
# compiler time, and their code runs little; the code under test, the libraries they link, is
# compiled as the program's is. Set before the carriers: the test carrier's headers must be
# precompiled with the options of the sources that reuse them.
set(RW_TEST_OPTIMIZE -Og CACHE STRING "Optimization of the test programs' own sources")

# Precompiled headers: every C++ source is compiled against the large Win32 and framework headers,
# whose parsing is most of a compile. Three carriers precompile them once per build (cmake/pch/);
# the libraries, programs and tests reuse the carrier of their kind.
option(RW_PRECOMPILED_HEADERS "Precompile the common headers once per build" ON)
function(rw_add_pch_carrier name header)
    add_library(${name} STATIC ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${header})
endfunction()
if(RW_PRECOMPILED_HEADERS)
    rw_add_pch_carrier(rw_pch_win32 Win32.h)
    rw_add_pch_carrier(rw_pch_framework Framework.h)
    rw_add_pch_carrier(rw_pch_test Test.h)
    target_include_directories(rw_pch_test PRIVATE /usr/src/googletest/googletest/include)
    target_compile_options(rw_pch_test PRIVATE ${RW_TEST_OPTIMIZE})
endif()

# rw_use_pch(target Win32|Framework|Test): the target's C++ sources reuse that carrier's headers.
# Unity builds: a library's sources are compiled a batch at a time, one compiler run per batch.
# Most of a small source's compile is the set-up every run pays (the precompiled headers alone are
# over 100 MB), so a batch costs about what one source did. The sources of a batch share one
# anonymous namespace and see each other's macros: file-local names are prefixed with their file's
# concern, and a helper two sources need lives once in a header. The suite's UnityClashCheck
# (tools/unity-check.sh) compiles each target's batched sources as one unit, so a clash fails there
# whichever batches the sources fall in. A source named after ALONE keeps a compile of its own; say
# why beside it (renaming a clash is the better fix: every ALONE source costs a compiler run).
# rw_unity(target [ALONE source ...]), with sources relative to the calling folder.
option(RW_UNITY_BUILD "Compile the libraries in batches of sources" ON)
set(RW_UNITY_BATCH 12 CACHE STRING "Sources per batch in a unity build")
function(rw_unity target)
    cmake_parse_arguments(A "" "" "ALONE" ${ARGN})
    if(RW_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${RW_UNITY_BATCH})
        # A class that uses the anonymous namespace (a suite's tests of a fixture there) draws a warning
        # when its file is included rather than compiled: it could differ from one including unit to
        # the next. A batch includes each source once, in one unit only, so the warning is a false alarm.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        if(A_ALONE)
            set_source_files_properties(${A_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endif()
endfunction()

# rw_add_built_check(NAME test TARGET target): a test that passes when the build made the target
# and nothing of it is out of date, without building: ninja's dry run of the target says "no work to
# do". The dry run reads a manifest that only includes the build's: ninja's dry run of the build's
# own manifest stops at its re-check of the source globs, which it cannot judge without running it.
function(rw_add_built_check)
    cmake_parse_arguments(A "" "NAME;TARGET" "" ${ARGN})
    set(manifest ${CMAKE_BINARY_DIR}/CMakeFiles/rw-built-check.ninja)
    file(WRITE ${manifest} "include build.ninja\n")
    add_test(NAME ${A_NAME} COMMAND ${CMAKE_MAKE_PROGRAM} -C ${CMAKE_BINARY_DIR} -f ${manifest} -n ${A_TARGET})
    set_tests_properties(${A_NAME} PROPERTIES TIMEOUT ${RW_HANG_TIMEOUT} PASS_REGULAR_EXPRESSION "ninja: no work to do")
endfunction()

# rw_unity_checks(): called once every target is defined. The clash check (tools/unity-check.sh) of
# each target built in more than one batch is a step of the whole build (the target rw_unity_check):
# it runs once the target is built, with the build's jobs, and again only when the target is built
# again, so that its work follows what changed. The suite's UnityClashCheck checks, without
# building, that the build made every check and none is out of date.
function(rw_unity_checks)
    if(NOT RW_UNITY_BUILD)
        return()
    endif()
    set(dirs ${CMAKE_SOURCE_DIR})
    set(stamps)
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target ${targets})
            get_target_property(unity ${target} UNITY_BUILD)
            if(NOT unity)
                continue()
            endif()
            # A target of one batch per language is left out: the build compiled that very unit.
            get_target_property(sources ${target} SOURCES)
            set(cxx 0)
            set(c 0)
            foreach(source ${sources})
                get_source_file_property(alone ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
                if(alone)
                    continue()
                endif()
                if(source MATCHES "\\.(cpp|cxx|cc)$")
                    math(EXPR cxx "${cxx} + 1")
                elseif(source MATCHES "\\.c$")
                    math(EXPR c "${c} + 1")
                endif()
            endforeach()
            if(cxx GREATER RW_UNITY_BATCH OR c GREATER RW_UNITY_BATCH)
                set(stamp ${CMAKE_BINARY_DIR}/unity-check/${target}.checked)
                add_custom_command(OUTPUT ${stamp}
                    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/unity-check.sh ${CMAKE_BINARY_DIR} ${target}
                    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                    DEPENDS ${target} ${CMAKE_SOURCE_DIR}/tools/unity-check.sh
                    COMMENT "Checking that the sources of ${target} compile as one unit"
                    VERBATIM)
                list(APPEND stamps ${stamp})
            endif()
        endforeach()
    endwhile()
    add_custom_target(rw_unity_check ALL DEPENDS ${stamps})
endfunction()

function(rw_use_pch target kind)
    if(kind STREQUAL Test)
        target_compile_options(${target} PRIVATE ${RW_TEST_OPTIMIZE})
    endif()
    if(RW_PRECOMPILED_HEADERS)
        string(TOLOWER ${kind} kind)
        target_precompile_headers(${target} REUSE_FROM rw_pch_${kind})
    endif()
endfunction()

# rw_add_program(NAME name [CONSOLE] [DEST dir] SOURCES ... [LIBS ...] [RESOURCES file.rc ...])
# Builds a Winelib program name.exe (launcher) + name.exe.so; GUI programs enter at wWinMain.
function(rw_add_program)
    cmake_parse_arguments(A "CONSOLE" "NAME;DEST" "SOURCES;LIBS;RESOURCES" ${ARGN})
    add_executable(${A_NAME} ${A_SOURCES})
    rw_use_pch(${A_NAME} Framework)
    if(A_CONSOLE)
        target_link_options(${A_NAME} PRIVATE -mconsole)
    else()
        target_link_options(${A_NAME} PRIVATE -mwindows -municode)
    endif()
    if(A_LIBS)
        target_link_libraries(${A_NAME} PRIVATE ${A_LIBS})
    endif()
    if(A_DEST)
        set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${A_DEST})
    endif()
    foreach(rc ${A_RESOURCES})
        rw_add_resource(${A_NAME} ${rc})
    endforeach()
endfunction()

# rw_add_resource(target file.rc [DEPENDS file ...]): compiles a resource script with wrc and links
# it in, compiled again whenever one of the DEPENDS files changes (the generated files the script
# includes: pictures a generator draws, which wrc's own dependency scan does not see). The target
# keeps the script and its DEPENDS (RW_RESOURCES, RW_RESOURCE_DEPENDS_<name>), so that a shared
# test program that takes the suite's resources over compiles them again on the same files.
function(rw_add_resource target rc)
    cmake_parse_arguments(A "" "" "DEPENDS" ${ARGN})
    get_filename_component(abs ${rc} ABSOLUTE)
    get_filename_component(name ${rc} NAME_WE)
    set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}.res)
    get_filename_component(rcdir ${abs} DIRECTORY)
    add_custom_command(OUTPUT ${res}
        COMMAND wrc --nostdinc -I${rcdir} -I${CMAKE_SOURCE_DIR} -I${CMAKE_BINARY_DIR}
                -I/usr/include/wine/wine/windows
                -DRC_INVOKED -o ${res} ${abs}
        DEPENDS ${abs}
        IMPLICIT_DEPENDS CXX ${abs}
        COMMENT "Compiling resources ${rc}")
    target_sources(${target} PRIVATE ${res})
    set_source_files_properties(${res} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
    set_property(TARGET ${target} APPEND PROPERTY RW_RESOURCES ${abs})
    rw_resource_depends(${target} ${rc} ${A_DEPENDS})
endfunction()

# rw_resource_depends(target file.rc file ...): the target's compile of the resource script (added
# by rw_add_resource) runs again whenever one of the files changes.
function(rw_resource_depends target rc)
    get_filename_component(name ${rc} NAME_WE)
    if(ARGN)
        add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}.res APPEND DEPENDS ${ARGN})
        set_property(TARGET ${target} APPEND PROPERTY RW_RESOURCE_DEPENDS_${name} ${ARGN})
    endif()
endfunction()

# rw_resource_depends_of(var target rc): the files rw_resource_depends recorded for the target's
# script rc (an empty list when none).
function(rw_resource_depends_of var target rc)
    get_filename_component(name ${rc} NAME_WE)
    get_target_property(files ${target} RW_RESOURCE_DEPENDS_${name})
    if(NOT files)
        set(files)
    endif()
    set(${var} ${files} PARENT_SCOPE)
endfunction()

# rw_add_dll(NAME name SPEC file.spec DEST dir SOURCES ... [LIBS ...])
# Builds name.dll.so into the program folder's x86_64-unix folder (on WINEDLLPATH through the
# program's launcher) and a fake PE module name.dll in DEST, so LoadLibrary of DEST\name.dll works.
function(rw_add_dll)
    cmake_parse_arguments(A "" "NAME;SPEC;DEST" "SOURCES;LIBS" ${ARGN})
    get_filename_component(spec ${A_SPEC} ABSOLUTE)
    add_library(${A_NAME} SHARED ${A_SOURCES})
    set_target_properties(${A_NAME} PROPERTIES
        PREFIX "" OUTPUT_NAME "${A_NAME}.dll" SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY ${RW_UNIX_DLL_DIR})
    target_link_options(${A_NAME} PRIVATE ${spec})
    set_property(TARGET ${A_NAME} APPEND PROPERTY LINK_DEPENDS ${spec})
    if(A_LIBS)
        target_link_libraries(${A_NAME} PRIVATE ${A_LIBS})
    endif()
    add_custom_command(TARGET ${A_NAME} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory ${A_DEST}
        COMMAND winebuild --dll --fake-module -E ${spec} -F ${A_NAME}.dll -o ${A_DEST}/${A_NAME}.dll
        VERBATIM)
endfunction()

# rw_add_test(NAME name SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s])
# A GoogleTest suite, run by ctest as the test "name" inside the prefix the test script made
# (WINEPREFIX and DISPLAY come from tools/test.sh), through tests/support/run-suite.sh. The suite
# is a program of its own, name.exe in build/tests, unless the folder's rw_glob_tests puts it into
# the folder's shared program (see there); the test finds its program through the target's
# properties RW_TEST_IMAGE and RW_TEST_ARGS, set once the folder is read.
set(RW_RUN_SUITE ${CMAKE_SOURCE_DIR}/tests/support/run-suite.sh)
# A time-out only catches a suite that hangs mid-run (the runner ends a crashed program at once and
# one that reported and did not end within seconds): suites run 4 to 15 times longer on a loaded
# machine than on a quiet one, so it is far above any suite's loaded time.
set(RW_HANG_TIMEOUT 900)
function(rw_add_test)
    cmake_parse_arguments(A "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;RESOURCES" ${ARGN})
    add_executable(${A_NAME} ${A_SOURCES})
    rw_use_pch(${A_NAME} Test)
    target_link_options(${A_NAME} PRIVATE -mconsole)
    target_link_libraries(${A_NAME} PRIVATE rw_testmain rw_testsupport ${A_LIBS})
    set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RW_TEST_BIN_DIR}
        RW_TEST_IMAGE ${RW_TEST_BIN_DIR}/${A_NAME}.exe RW_TEST_ARGS "")
    foreach(rc ${A_RESOURCES})
        rw_add_resource(${A_NAME} ${rc})
    endforeach()
    add_test(NAME ${A_NAME} COMMAND bash ${RW_RUN_SUITE}
        $<$<BOOL:$<TARGET_PROPERTY:${A_NAME},RW_OWN_DISPLAY>>:--own-display>
        $<$<BOOL:$<TARGET_PROPERTY:${A_NAME},RW_OWN_PREFIX>>:--own-prefix>
        $<TARGET_PROPERTY:${A_NAME},RW_TEST_IMAGE> $<TARGET_PROPERTY:${A_NAME},RW_TEST_ARGS>
        WORKING_DIRECTORY ${RW_TEST_BIN_DIR})
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT ${RW_HANG_TIMEOUT})
    endif()
    set_tests_properties(${A_NAME} PROPERTIES TIMEOUT ${A_TIMEOUT}
        ENVIRONMENT "WINEDLLPATH=${RW_PROGRAM_DIR}")
    if(A_LABELS)
        set_tests_properties(${A_NAME} PROPERTIES LABELS "${A_LABELS}")
    endif()
    # A deferred call reads its arguments only when it runs: the name goes in now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL rw_find_real_input [[${A_NAME}]])")
endfunction()

# Locks on what a Wine prefix holds once for all its programs (the program's single-instance
# mutex): a suite in a prefix of its own (rw_own_prefix) takes none of them.
set(RW_PREFIX_LOCKS reelwright_instance)

# rw_find_real_input(suite): run once the folder is read, when the suite's sources are all known.
# Wine keeps one pointer and one keyboard state for every desktop of a prefix, and a display's
# suites share its pointer: a suite that moves the pointer or types real keys (itself or through
# the support headers that do) would disturb every other one that does. Each of them runs on a
# display and in a prefix of its own (rw_own_prefix), side by side with the others.
function(rw_find_real_input suite)
    get_target_property(sources ${suite} SOURCES)
    get_target_property(dir ${suite} SOURCE_DIR)
    foreach(source ${sources})
        if(source MATCHES "\\.cpp$")
            get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
            file(STRINGS ${path} input REGEX "SetCursorPos|SendInput|mouse_event|keybd_event|RealInput|PointerScript|SkinGallery|MenuHighlightShot")
            if(input)
                rw_own_prefix(${suite})
                return()
            endif()
        endif()
    endforeach()
endfunction()

# rw_own_prefix(suite): the suite runs on an X display and in a Wine prefix of its own, a copy of
# the test prefix with its own Wine server (tests/support/own-display.sh), in the desktop that
# rw_own_display gives it or else in the copy's default desktop. It drops the locks of
# RW_PREFIX_LOCKS, which only guard what the shared prefix holds once. Called after the suite's
# locks are set (rw_find_real_input runs once the folder is read); the parts of a split suite take
# the row's locks after that.
function(rw_own_prefix suite)
    set_target_properties(${suite} PROPERTIES RW_OWN_PREFIX TRUE)
    get_test_property(${suite} RESOURCE_LOCK locks)
    if(locks)
        list(REMOVE_ITEM locks ${RW_PREFIX_LOCKS})
        # No value left unsets the property.
        set_property(TEST ${suite} PROPERTY RESOURCE_LOCK ${locks})
    endif()
endfunction()

# rw_suite_command(var suite): the command line that runs the suite's tests, for tests that run a
# suite once more in another setting.
function(rw_suite_command var suite)
    set(${var} $<TARGET_PROPERTY:${suite},RW_TEST_IMAGE> $<TARGET_PROPERTY:${suite},RW_TEST_ARGS> PARENT_SCOPE)
endfunction()

# rw_glob_library(NAME name [RECURSE] [PCH Win32|Framework] [LIBS ...] [DEFS ...] [ALONE ...]): one
# static library of every .cpp/.c in the calling folder, and with RECURSE in its sub-folders too
# (a file is picked up at the next build: the glob is checked again at every build, and
# tools/build.sh configures every time), built in unity batches but for the ALONE sources (see
# rw_unity).
function(rw_glob_library)
    cmake_parse_arguments(A "RECURSE" "NAME;PCH" "LIBS;DEFS;ALONE" ${ARGN})
    if(A_RECURSE)
        set(how GLOB_RECURSE)
    else()
        set(how GLOB)
    endif()
    file(${how} srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    if(NOT srcs)
        set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${A_NAME} STATIC ${srcs})
    target_include_directories(${A_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    if(NOT A_PCH)
        set(A_PCH Framework)
    endif()
    rw_use_pch(${A_NAME} ${A_PCH})
    rw_unity(${A_NAME} ALONE ${A_ALONE})
    if(A_LIBS)
        target_link_libraries(${A_NAME} PUBLIC ${A_LIBS})
    endif()
    if(A_DEFS)
        target_compile_definitions(${A_NAME} PUBLIC ${A_DEFS})
    endif()
endfunction()

# rw_glob_tests([RECURSE] [LIBS ...] [NEEDS target ...]): a suite per *Test.cpp in the calling folder
# (with RECURSE, in its sub-folders too), named after it. NEEDS names the targets that make what the
# folder's suites read at run time (the program folder's profiles and languages, the producer SDK
# stand-in, pictures): every program that runs a suite of the folder, shared or its own, depends on
# them, so that building the suite's program alone is enough to run it. Linking a test program
# costs far more than compiling most suites (and each program's compile pays the precompiled
# headers' set-up again), so the suites of a folder share programs, which run the tests of one
# suite's file when given --rw_suite=NAME (tests/support/TestMain.cpp):
# - the plain suites, one source linked with the folder's libraries alone, share
#   build/tests/<folder>_tests.exe;
# - suites that differ from the plain ones only in one and the same set of settings (resource
#   scripts with the files they are compiled from, extra libraries, added dependencies,
#   definitions) share a program per set, build/tests/<folder>_<set>_tests.exe, named after the
#   set's resource scripts or else its extra libraries and dependencies (rw_group_programs).
# Decided once the folder's CMakeLists.txt is read. A suite keeps a program of its own when its set
# is its alone (a resource script of its own), when it has more than one source, a display of its
# own (its desktop is registered by program name) or rw_keep_alone. A suite run again in another
# setting (rw_suite_command) stays in its shared program: the second test runs the same program
# with the same --rw_suite.
function(rw_glob_tests)
    cmake_parse_arguments(A "RECURSE" "TIMEOUT" "LIBS;NEEDS" ${ARGN})
    if(A_RECURSE)
        set(how GLOB_RECURSE)
    else()
        set(how GLOB)
    endif()
    set_property(DIRECTORY APPEND PROPERTY RW_GROUP_NEEDS ${A_NEEDS})
    file(${how} tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    set(suites)
    foreach(t ${tests})
        get_filename_component(name ${t} NAME_WE)
        if(NOT TARGET ${name})
            rw_add_test(NAME ${name} SOURCES ${t} LIBS ${A_LIBS} TIMEOUT ${A_TIMEOUT})
            list(APPEND suites ${name})
        endif()
    endforeach()
    if(suites)
        get_target_property(plainLibs ${name} LINK_LIBRARIES)
        file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
        string(REPLACE "/" "_" group "${folder}_tests")
        # Decided once the folder is read (a deferred call reads its arguments only when it runs).
        set_property(DIRECTORY PROPERTY RW_GROUP ${group})
        set_property(DIRECTORY PROPERTY RW_GROUP_LIBS ${plainLibs})
        set_property(DIRECTORY APPEND PROPERTY RW_GROUP_SUITES ${suites})
        cmake_language(DEFER CALL rw_group_plain_suites)
    endif()
endfunction()

# rw_keep_alone(suite): the suite keeps a program of its own (see rw_glob_tests).
function(rw_keep_alone suite)
    set_property(TARGET ${suite} PROPERTY RW_ALONE TRUE)
endfunction()

function(rw_group_plain_suites)
    get_property(group DIRECTORY PROPERTY RW_GROUP)
    get_property(plainLibs DIRECTORY PROPERTY RW_GROUP_LIBS)
    get_property(suites DIRECTORY PROPERTY RW_GROUP_SUITES)
    get_property(needs DIRECTORY PROPERTY RW_GROUP_NEEDS)
    set(existing)
    foreach(target ${needs})
        if(TARGET ${target})
            list(APPEND existing ${target})
        endif()
    endforeach()
    set(needs ${existing})
    # Decided before the folder's needs are added: they are every suite's, and leave it plain.
    rw_group_programs(${group} "${plainLibs}" "${suites}" programs)
    if(needs)
        foreach(suite ${suites})
            add_dependencies(${suite} ${needs})
        endforeach()
        foreach(program ${programs})
            add_dependencies(${program} ${needs})
        endforeach()
    endif()
endfunction()

# rw_suite_settings(suite var): what a suite's program needs beyond its one source and the suite's
# standard compile and link (rw_add_test), as one text that is the same for suites that can share
# a program: its libraries, definitions, added dependencies and resource scripts with the files
# they are compiled from. Empty when the suite must keep a program of its own.
function(rw_suite_settings suite var)
    set(${var} "" PARENT_SCOPE)
    get_target_property(alone ${suite} RW_ALONE)
    get_target_property(sources ${suite} SOURCES)
    if(alone)
        return()
    endif()
    set(res ${sources})
    list(FILTER res INCLUDE REGEX "\\.res$")
    list(FILTER sources EXCLUDE REGEX "\\.res$")
    list(LENGTH sources count)
    get_target_property(rcs ${suite} RW_RESOURCES)
    if(NOT rcs)
        set(rcs)
    endif()
    list(LENGTH res resCount)
    list(LENGTH rcs rcCount)
    # More than one source, or a resource linked in other than by rw_add_resource.
    if(NOT count EQUAL 1 OR NOT resCount EQUAL rcCount)
        return()
    endif()
    get_target_property(libs ${suite} LINK_LIBRARIES)
    get_target_property(defs ${suite} COMPILE_DEFINITIONS)
    get_target_property(deps ${suite} MANUALLY_ADDED_DEPENDENCIES)
    foreach(list defs deps)
        if(NOT ${list})
            set(${list})
        endif()
        list(SORT ${list})
    endforeach()
    list(REMOVE_ITEM deps rw_pch_test) # the precompiled headers' carrier
    # The compile and link options are those of the folder and of rw_add_test, unless a suite was
    # given more.
    get_target_property(options ${suite} COMPILE_OPTIONS)
    get_target_property(linkOptions ${suite} LINK_OPTIONS)
    get_target_property(includes ${suite} INCLUDE_DIRECTORIES)
    if(NOT includes)
        set(includes)
    endif()
    set(settings "libs ${libs}|defs ${defs}|deps ${deps}|options ${options}|link ${linkOptions}|includes ${includes}")
    list(SORT rcs)
    foreach(rc ${rcs})
        rw_resource_depends_of(rcDeps ${suite} ${rc})
        string(APPEND settings "|rc ${rc} ${rcDeps}")
    endforeach()
    # One list item: the lists in it are joined with spaces.
    string(REPLACE ";" " " settings "${settings}")
    set(${var} "${settings}" PARENT_SCOPE)
endfunction()

# rw_group_programs(group plainLibs suites var): the shared programs of a folder's suites (see
# rw_glob_tests), one for each set of settings that two or more suites have; var names them.
function(rw_group_programs group plainLibs suites var)
    string(REPLACE ";" " " plainLibsText "${plainLibs}")
    set(sets)
    foreach(suite ${suites})
        rw_suite_settings(${suite} settings)
        if(NOT settings STREQUAL "")
            list(FIND sets "${settings}" at)
            if(at LESS 0)
                list(LENGTH sets at)
                list(APPEND sets "${settings}")
            endif()
            list(APPEND members_${at} ${suite})
        endif()
    endforeach()
    set(programs)
    list(LENGTH sets count)
    if(count EQUAL 0)
        set(${var} "" PARENT_SCOPE)
        return()
    endif()
    math(EXPR last "${count} - 1")
    foreach(at RANGE ${last})
        list(LENGTH members_${at} size)
        if(size LESS 2)
            continue()
        endif()
        list(GET members_${at} 0 first)
        rw_suite_settings(${first} settings)
        if(settings MATCHES "^libs ([^|]*)\\|defs \\|deps \\|" AND CMAKE_MATCH_1 STREQUAL plainLibsText
           AND NOT settings MATCHES "\\|rc " AND NOT TARGET ${group})
            set(program ${group})
        else()
            rw_settings_name(${first} "${plainLibs}" tag)
            string(REGEX REPLACE "_tests$" "_${tag}_tests" program ${group})
            set(n 2)
            set(base ${program})
            while(TARGET ${program})
                string(REGEX REPLACE "_tests$" "${n}_tests" program ${base})
                math(EXPR n "${n} + 1")
            endwhile()
        endif()
        rw_add_group_program(${program} "${members_${at}}")
        list(APPEND programs ${program})
    endforeach()
    set(${var} ${programs} PARENT_SCOPE)
endfunction()

# rw_settings_name(suite plainLibs var): a short name for the suite's settings: its resource
# scripts, or else its extra libraries, dependencies and definitions.
function(rw_settings_name suite plainLibs var)
    get_target_property(rcs ${suite} RW_RESOURCES)
    set(parts)
    if(rcs)
        foreach(rc ${rcs})
            get_filename_component(name ${rc} NAME_WE)
            list(APPEND parts ${name})
        endforeach()
    else()
        get_target_property(libs ${suite} LINK_LIBRARIES)
        get_target_property(deps ${suite} MANUALLY_ADDED_DEPENDENCIES)
        get_target_property(defs ${suite} COMPILE_DEFINITIONS)
        list(REMOVE_ITEM libs ${plainLibs})
        foreach(part ${libs} ${deps} ${defs})
            string(REGEX REPLACE "=.*" "" part "${part}")
            string(TOLOWER "${part}" part)
            string(REGEX REPLACE "^(pkgconfig::|rw_)" "" part "${part}")
            if(NOT part MATCHES "notfound$|^pch_test$")
                list(APPEND parts ${part})
            endif()
        endforeach()
    endif()
    list(REMOVE_DUPLICATES parts)
    list(JOIN parts "_" name)
    string(TOLOWER "${name}" name)
    string(REGEX REPLACE "[^a-z0-9_]" "_" name "${name}")
    if(name STREQUAL "")
        set(name own)
    endif()
    set(${var} ${name} PARENT_SCOPE)
endfunction()

# rw_add_group_program(program suites): the program that runs the suites, all of one set of
# settings, built in unity batches; each suite's test runs it with --rw_suite.
function(rw_add_group_program program suites)
    set(sources)
    foreach(suite ${suites})
        get_target_property(source ${suite} SOURCES)
        list(FILTER source EXCLUDE REGEX "\\.res$")
        list(APPEND sources ${source})
        set_target_properties(${suite} PROPERTIES EXCLUDE_FROM_ALL TRUE
            RW_TEST_IMAGE ${RW_TEST_BIN_DIR}/${program}.exe RW_TEST_ARGS --rw_suite=${suite})
    endforeach()
    list(GET suites 0 first)
    get_target_property(libs ${first} LINK_LIBRARIES)
    get_target_property(defs ${first} COMPILE_DEFINITIONS)
    get_target_property(deps ${first} MANUALLY_ADDED_DEPENDENCIES)
    get_target_property(rcs ${first} RW_RESOURCES)
    get_target_property(options ${first} COMPILE_OPTIONS)
    get_target_property(linkOptions ${first} LINK_OPTIONS)
    get_target_property(includes ${first} INCLUDE_DIRECTORIES)
    add_executable(${program} ${sources})
    # The suites' own compile and link options (the folder's, rw_add_test's and any added), and
    # their precompiled headers.
    set_target_properties(${program} PROPERTIES COMPILE_OPTIONS "${options}" LINK_OPTIONS "${linkOptions}")
    if(includes)
        set_target_properties(${program} PROPERTIES INCLUDE_DIRECTORIES "${includes}")
    endif()
    if(RW_PRECOMPILED_HEADERS)
        target_precompile_headers(${program} REUSE_FROM rw_pch_test)
    endif()
    rw_unity(${program})
    target_link_libraries(${program} PRIVATE ${libs})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RW_TEST_BIN_DIR})
    if(defs)
        target_compile_definitions(${program} PRIVATE ${defs})
    endif()
    if(deps)
        list(REMOVE_ITEM deps rw_pch_test)
    endif()
    if(deps)
        add_dependencies(${program} ${deps})
    endif()
    if(NOT rcs)
        set(rcs)
    endif()
    # The resources are compiled once for the program, again whenever the suites' would be.
    foreach(rc ${rcs})
        rw_resource_depends_of(rcDeps ${first} ${rc})
        rw_add_resource(${program} ${rc} DEPENDS ${rcDeps})
    endforeach()
endfunction()

# rw_add_shell_resources(target): links the program's resource script (resources/reelwright.rc:
# menus, accelerators, every panel and dialog template, the generated bitmaps and icon, the update
# dialogs and the skins) into a program or test, rebuilt whenever the pictures are redrawn.
set(RW_SHELLRES_DIR ${CMAKE_BINARY_DIR}/shellres CACHE INTERNAL "Generated program pictures")
function(rw_add_shell_resources target)
    rw_add_resource(${target} ${CMAKE_SOURCE_DIR}/resources/reelwright.rc)
    add_dependencies(${target} rw_shellres rw_skins rw_office2007)
    rw_resource_depends(${target} reelwright.rc
        ${RW_SHELLRES_DIR}/images.stamp ${CMAKE_BINARY_DIR}/skins/skins.stamp
        ${CMAKE_BINARY_DIR}/office2007/office2007.stamp
        ${CMAKE_SOURCE_DIR}/resources/resource.h ${CMAKE_SOURCE_DIR}/resources/update.rc)
endfunction()

# rw_add_office2007_images(target [PROBE]): links the Office 2007 image set the library ships
# (resources/office2007.rc) into a program or test, or with PROBE also the probe set of the tests,
# rebuilt whenever tools/o7gen redraws them.
function(rw_add_office2007_images target)
    set(sets office2007)
    if("PROBE" IN_LIST ARGN)
        list(APPEND sets office2007probe)
    endif()
    add_dependencies(${target} rw_office2007)
    foreach(set ${sets})
        rw_add_resource(${target} ${CMAKE_SOURCE_DIR}/resources/${set}.rc
            DEPENDS ${CMAKE_BINARY_DIR}/office2007/office2007.stamp)
    endforeach()
endfunction()

# rw_add_test_pictures(NAME target SOURCE generator.c DIR folder COMMENT text): a target that
# builds a C picture generator with the build machine's own compiler and libpng, and runs it to
# draw the test pictures into the folder.
function(rw_add_test_pictures)
    cmake_parse_arguments(A "" "NAME;SOURCE;DIR;COMMENT" "" ${ARGN})
    get_filename_component(source ${A_SOURCE} ABSOLUTE)
    get_filename_component(generator ${A_SOURCE} NAME_WE)
    set(stamp ${A_DIR}/pictures.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${A_DIR}
        COMMAND cc -O2 -std=gnu99 -I${PNG_INCLUDE_DIRS} -o ${A_DIR}/${generator} ${source} -l${PNG_LIBRARIES}
        COMMAND ${A_DIR}/${generator} ${A_DIR}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${source}
        COMMENT "${A_COMMENT}")
    add_custom_target(${A_NAME} DEPENDS ${stamp})
endfunction()

# rw_add_themed_test(suite): a suite whose results depend on the visual-style state runs twice: as
# it is in the classic test prefix, and again as suiteThemed in the themed copy of that prefix that
# the foundation's suites set up (the ThemedPrefix fixture, tests/uilib/foundation/themed-prefix.sh).
function(rw_add_themed_test suite)
    set_property(TEST ${suite} APPEND PROPERTY ENVIRONMENT "RW_THEME_STATE=classic")
    rw_suite_command(command ${suite})
    add_test(NAME ${suite}Themed
             COMMAND bash ${RW_RUN_SUITE} bash ${CMAKE_SOURCE_DIR}/tests/uilib/foundation/themed-prefix.sh run
                     ${CMAKE_BINARY_DIR}/wineprefix-themed ${command}
             WORKING_DIRECTORY ${RW_TEST_BIN_DIR})
    set_tests_properties(${suite}Themed PROPERTIES FIXTURES_REQUIRED ThemedPrefix TIMEOUT ${RW_HANG_TIMEOUT}
                         ENVIRONMENT "WINEDLLPATH=${RW_PROGRAM_DIR}")
endfunction()

# rw_split_suite(suite PART FILTER [PART FILTER ...]): a long suite runs as several tests that ctest
# runs side by side. Each PART is a test of its own that runs the suite's tests its GoogleTest
# FILTER names; the suite's own test runs every test that no part names (a negative filter, which
# TestMain.cpp applies within the suite), so that a test added to the suite is never left out.
# With ROW NAME first, the parts split another test of the suite's program, NAME (a run of the suite
# in a second setting), instead of the suite's own test.
function(rw_split_suite suite)
    set(parts ${ARGN})
    set(row ${suite})
    if(parts MATCHES "^ROW;")
        list(POP_FRONT parts _ row)
    endif()
    while(parts)
        list(POP_FRONT parts part filter)
        rw_add_suite_part(${suite} ${row} ${part} ${filter} "")
    endwhile()
endfunction()

# rw_split_cases(suite TEST PART COUNT [ROW NAME]): a test of the suite that runs a table of cases
# (it skips those rwtest::CaseSlice leaves out, tests/support/CaseSlice.h) runs as COUNT tests,
# PART1 to PARTn, side by side, the nth running every case whose index leaves n - 1 divided by COUNT;
# the suite's own test (or NAME) leaves TEST out.
function(rw_split_cases suite test part count)
    set(row ${suite})
    if(ARGC GREATER 5 AND ARGV4 STREQUAL ROW)
        set(row ${ARGV5})
    endif()
    foreach(n RANGE 1 ${count})
        rw_add_suite_part(${suite} ${row} ${part}${n} ${test} "RW_CASE_SLICE=${n}/${count}")
    endforeach()
endfunction()

# rw_add_suite_part(suite row PART FILTER ENV): one part of a split test (see rw_split_suite). A
# part runs as its row does: once the folder is read, it takes the row's locks, fixtures, settings
# and environment, and a scratch folder of its own (RW_SCRATCH_DIR), as the parts run side by side
# and a scratch folder is emptied when a test takes it.
function(rw_add_suite_part suite row part filter env)
    rw_suite_command(command ${suite})
    add_test(NAME ${part} COMMAND bash ${RW_RUN_SUITE}
             $<$<BOOL:$<TARGET_PROPERTY:${suite},RW_OWN_DISPLAY>>:--own-display>
             $<$<BOOL:$<TARGET_PROPERTY:${suite},RW_OWN_PREFIX>>:--own-prefix> ${command} --gtest_filter=${filter}
             WORKING_DIRECTORY ${RW_TEST_BIN_DIR})
    set_tests_properties(${part} PROPERTIES TIMEOUT ${RW_HANG_TIMEOUT})
    set_property(GLOBAL PROPERTY RW_PART_ENVIRONMENT_${part} "RW_SCRATCH_DIR=${CMAKE_BINARY_DIR}/scratch-${part}" ${env})
    get_property(parts GLOBAL PROPERTY RW_SPLIT_PARTS_${row})
    if(NOT parts)
        cmake_language(EVAL CODE "cmake_language(DEFER CALL rw_finish_split [[${row}]])")
    endif()
    set_property(GLOBAL APPEND PROPERTY RW_SPLIT_PARTS_${row} ${part})
    set_property(GLOBAL APPEND PROPERTY RW_SPLIT_FILTERS_${row} ${filter})
endfunction()

# Run once the folder is read: the row leaves out what its parts run, and each part takes the row's
# properties, its own environment last.
function(rw_finish_split row)
    get_property(parts GLOBAL PROPERTY RW_SPLIT_PARTS_${row})
    get_property(named GLOBAL PROPERTY RW_SPLIT_FILTERS_${row})
    list(REMOVE_DUPLICATES named)
    list(JOIN named ":" named)
    set_property(TEST ${row} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=-${named}")
    get_test_property(${row} ENVIRONMENT environment)
    list(FILTER environment EXCLUDE REGEX "^(GTEST_FILTER|RW_SCRATCH_DIR)=|NOTFOUND$")
    foreach(part ${parts})
        foreach(property RESOURCE_LOCK FIXTURES_REQUIRED RUN_SERIAL PROCESSORS LABELS TIMEOUT)
            get_test_property(${row} ${property} value)
            if(value)
                set_tests_properties(${part} PROPERTIES ${property} "${value}")
            endif()
        endforeach()
        get_property(own GLOBAL PROPERTY RW_PART_ENVIRONMENT_${part})
        set_tests_properties(${part} PROPERTIES ENVIRONMENT "${environment};${own}")
    endforeach()
endfunction()

# rw_own_display(suite [WIDTHxHEIGHT]): the suite needs the foreground window, the keyboard focus or
# the real pointer. It runs on an X display and in a Wine virtual desktop of its own
# (tests/support/own-display.sh; the desktop, of the size given or 1280 x 1024, is registered for
# the suite's program in the test prefix from build/own-desktops.txt), side by side with the other
# suites. It keeps a program of its own, which names its desktop. Wine keeps one set of monitors for
# every desktop of a prefix: a suite whose desktop is not of the test display's size (1280 x 1024)
# runs in a prefix of its own (rw_own_prefix), so that no other suite's desktop changes the work
# area it sees, and its desktop changes no other suite's.
set(RW_OWN_DESKTOPS_FILE ${CMAKE_BINARY_DIR}/own-desktops.txt)
file(WRITE ${RW_OWN_DESKTOPS_FILE} "")
function(rw_own_display suite)
    set(size 1280x1024)
    if(ARGC GREATER 1)
        set(size ${ARGV1})
    endif()
    set_target_properties(${suite} PROPERTIES RW_OWN_DISPLAY TRUE RW_ALONE TRUE)
    if(NOT size STREQUAL 1280x1024)
        set_target_properties(${suite} PROPERTIES RW_OWN_PREFIX TRUE)
    endif()
    file(APPEND ${RW_OWN_DESKTOPS_FILE} "${suite} ${size}\n")
endfunction()

# rw_window_manager_display(suite): the suite runs under a real window manager (openbox) on an X
# display of its own, in a private copy of the test prefix whose windows the window manager handles
# (tests/support/window-manager-display.sh). It keeps a program of its own.
function(rw_window_manager_display suite)
    set_target_properties(${suite} PROPERTIES RW_ALONE TRUE
        RW_TEST_IMAGE ${CMAKE_SOURCE_DIR}/tests/support/window-manager-display.sh
        RW_TEST_ARGS ${RW_TEST_BIN_DIR}/${suite}.exe)
endfunction()
