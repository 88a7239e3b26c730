# Read by CTest as it starts (see morvane_add_test_suite): lists a GoogleTest binary's tests and
# writes one CTest test for each run of up to `per_process` consecutive tests of one suite, all
# run in one process. Starting a test binary and warming its first account set cost more than
# most tests themselves (under the sanitizers about two seconds a process), so a process per test
# spent most of the test stages there. A suite's tests share their fixture already; every test
# still runs, and a failure names its test in the output. The tests of a suite named in
# `long_suites` take long enough each to run alone, start before every other and are given ten
# times the bound of a test: they share the machine with the whole stage, so a slow machine
# stretches them most (held to under half a core, the sanitized ones took up to 872 s).
function(morvane_write_test_groups exe workdir prefix per_process timeout_per_test long_suites out)
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(COMMAND "${exe}" --gtest_list_tests
    WORKING_DIRECTORY "${workdir}" TIMEOUT 120
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${exe} failed (${result}):\n${listing}\n${errors}")
  endif()

  set(content "")
  set(suite "")
  set(tests "")
  # One more empty suite line at the end flushes the last suite.
  string(REPLACE "\n" ";" lines "${listing}\nEND.")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      _morvane_test_groups_flush()
      set(suite "${CMAKE_MATCH_1}")
      set(tests "")
    elseif(line MATCHES "^  ([^ ]+)")
      list(APPEND tests "${suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()
  file(WRITE "${out}" "${content}")
endfunction()

macro(_morvane_test_groups_flush)
  list(LENGTH tests count)
  set(per ${per_process})
  set(first_cost 0)
  set(bound ${timeout_per_test})
  # CTest reads this with the old policies, where if() knows no IN_LIST.
  list(FIND long_suites "${suite}" long)
  if(long GREATER -1)
    set(per 1)
    set(first_cost 1000)
    math(EXPR bound "${timeout_per_test} * 10")
  endif()
  if(count GREATER 0)
    math(EXPR parts "(${count} + ${per} - 1) / ${per}")
    set(first 0)
    set(part 1)
    while(first LESS count)
      list(SUBLIST tests ${first} ${per} group)
      list(LENGTH group size)
      math(EXPR first "${first} + ${per}")
      # A test alone keeps its own name.
      set(name "${prefix}${suite}")
      if(size EQUAL 1)
        set(name "${prefix}${group}")
      elseif(parts GREATER 1)
        string(APPEND name ".${part}")
      endif()
      math(EXPR part "${part} + 1")
      string(REPLACE ";" ":" filter "${group}")
      # The bound of each test alone, summed; the cost lets CTest start the largest groups first.
      math(EXPR timeout "${bound} * ${size}")
      math(EXPR cost "${first_cost} + ${size}")
      if(size EQUAL 1)
        set(all_skipped "\\[  SKIPPED \\] 1 test,")
      else()
        set(all_skipped "\\[  SKIPPED \\] ${size} tests,")
      endif()
      string(APPEND content
        "add_test([==[${name}]==] [==[${exe}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==]"
        " ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${timeout} COST ${cost}"
        # A group is skipped only when every test in it is; a filter that selects nothing fails.
        " SKIP_REGULAR_EXPRESSION [==[${all_skipped}]==]"
        " FAIL_REGULAR_EXPRESSION [==[Running 0 tests from]==])\n")
    endwhile()
  endif()
endmacro()
