# Every benchmark in its short form, so that one that cannot run (its line
# not at the rate it claims, a window that does not show, a crash) fails
# the suite. No figure is judged here: the figures are for people to read
# (README, Benchmarks), and the machine may be busy with other tests. Each
# benchmark makes its own simulated line, working folder and lock folder,
# so they run beside the rest of the suite.
if(NOT TARGET bench_link)
  return()
endif()

add_test(NAME bench.link COMMAND bench_link --quick)
add_test(NAME bench.search COMMAND bench_search --quick)
add_test(NAME bench.poll COMMAND bench_poll --quick)
add_test(NAME bench.step COMMAND bench_step --quick)
add_test(NAME bench.startup COMMAND bench_startup --runs 1)
set_tests_properties(bench.link bench.search bench.poll bench.step bench.startup PROPERTIES
  TIMEOUT 120 LABELS bench ENVIRONMENT QT_QPA_PLATFORM=offscreen)
