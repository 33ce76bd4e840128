# Run by CTest (not by CMake's configure step) for one test program of a
# per-folder tree: lists the program's test suites once after every build and
# adds one test per suite, so the suite's tests share one process. Starting a
# sanitizer-built program costs about as much as a short test, and a test per
# suite starts four or five times fewer of them than a test per case.
#
# Set by the include file that tests/CMakeLists.txt writes for the program:
#   PK_SUITES_PROGRAM     the built test program
#   PK_SUITES_LIST        where the list of its suites is kept between runs
#   PK_SUITES_WORKDIR     the working directory of its tests
#   PK_SUITES_PROPERTIES  the properties every suite of it gets

if(NOT EXISTS "${PK_SUITES_PROGRAM}")
  get_filename_component(_pk_name "${PK_SUITES_PROGRAM}" NAME)
  add_test("${_pk_name}_NOT_BUILT" "${_pk_name}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${PK_SUITES_LIST}" OR NOT "${PK_SUITES_LIST}" IS_NEWER_THAN "${PK_SUITES_PROGRAM}")
  execute_process(COMMAND "${PK_SUITES_PROGRAM}" --gtest_list_tests
                  WORKING_DIRECTORY "${PK_SUITES_WORKDIR}"
                  OUTPUT_VARIABLE _pk_listing
                  RESULT_VARIABLE _pk_result
                  TIMEOUT 120)
  if(NOT _pk_result EQUAL 0)
    # A program that cannot even list its tests fails as a test of its own
    # rather than stopping every other program's tests.
    get_filename_component(_pk_name "${PK_SUITES_PROGRAM}" NAME)
    add_test("${_pk_name}_cannot_list_its_tests" "${PK_SUITES_PROGRAM}" --gtest_list_tests)
    set_tests_properties("${_pk_name}_cannot_list_its_tests" PROPERTIES ${PK_SUITES_PROPERTIES})
    return()
  endif()
  # A suite is a line that does not start with a blank: "Suite." or
  # "Prefix/Suite." (value-parameterised), maybe followed by a comment.
  string(REPLACE ";" "," _pk_listing "${_pk_listing}")
  string(REPLACE "\n" ";" _pk_lines "${_pk_listing}")
  set(_pk_suites)
  foreach(_pk_line IN LISTS _pk_lines)
    if(_pk_line MATCHES "^([A-Za-z0-9_/]+)\\.")
      set(_pk_suite "${CMAKE_MATCH_1}")
      if(NOT _pk_suite MATCHES "(^|/)DISABLED_")
        list(APPEND _pk_suites "${_pk_suite}")
      endif()
    endif()
  endforeach()
  file(WRITE "${PK_SUITES_LIST}" "${_pk_suites}")
endif()

file(READ "${PK_SUITES_LIST}" _pk_suites)
foreach(_pk_suite IN LISTS _pk_suites)
  # Two programs of a folder may hold suites of one name (a file that runs
  # with a GL context beside one that does not): the second is told apart by
  # its program.
  set(_pk_test "${_pk_suite}")
  list(FIND PK_SUITES_ADDED "${_pk_test}" _pk_found)
  if(NOT _pk_found EQUAL -1)
    get_filename_component(_pk_name "${PK_SUITES_PROGRAM}" NAME)
    set(_pk_test "${_pk_suite}@${_pk_name}")
  endif()
  list(APPEND PK_SUITES_ADDED "${_pk_test}")
  add_test("${_pk_test}" "${PK_SUITES_PROGRAM}" "--gtest_filter=${_pk_suite}.*")
  set_tests_properties("${_pk_test}" PROPERTIES WORKING_DIRECTORY "${PK_SUITES_WORKDIR}" ${PK_SUITES_PROPERTIES})
endforeach()
