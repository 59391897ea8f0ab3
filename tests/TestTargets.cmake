include(${CMAKE_CURRENT_LIST_DIR}/NotSanitized.cmake)

# Test programs that hold recorded pictures and sound against the clock: they
# run alone, so that the other tests (an office starting, a sanitized build's
# slower code) do not take the processor from the recording they measure.
set(tarvelon_real_time tst_video tst_camera tst_speech)

# Test programs that start an office of the user's whose profile cannot be
# told: while it runs, every lock of this user counts as held, in the other
# tests' documents too. They run alone.
set(tarvelon_untold_office tst_sharedroutines tst_wordexport)

# Where the session names no runtime folder (XDG_RUNTIME_DIR), Qt makes one
# in the temporary folder and leaves it there: the tests have theirs in the
# build folder, private to the owner as Qt wants it.
set(tarvelon_test_runtime ${CMAKE_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${tarvelon_test_runtime})
file(CHMOD ${tarvelon_test_runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# The office runs Java once to look for it, and Java keeps its performance
# figures in /tmp/hsperfdata_<user>, a folder it never removes: the tests'
# Java keeps none.
set(tarvelon_test_java "JAVA_TOOL_OPTIONS=-XX:-UsePerfData")

# tarvelon_test(name lib...): one test program from name.cpp in the calling
# folder, run offscreen by CTest.
function(tarvelon_test name)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;XDG_RUNTIME_DIR=${tarvelon_test_runtime};${tarvelon_test_java}"
    TIMEOUT 300)
  if(name IN_LIST tarvelon_real_time OR name IN_LIST tarvelon_untold_office)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(TARVELON_SANITIZE AND name IN_LIST tarvelon_not_sanitized)
    set_tests_properties(${name} PROPERTIES DISABLED TRUE)
  endif()
endfunction()

# tarvelon_uses_office(target): the target makes documents through the
# LibreOffice plugin, which it finds in TARVELON_PLUGIN_DIR.
function(tarvelon_uses_office target)
  add_dependencies(${target} tarvelon_libreoffice)
  target_compile_definitions(${target} PRIVATE
    TARVELON_PLUGIN_DIR="$<TARGET_FILE_DIR:tarvelon_libreoffice>")
endfunction()
