# Tests of the language texts and SetLanguage (vlang).
add_executable(lang_tables_test ${CMAKE_CURRENT_LIST_DIR}/lang_tables_test.cpp)
target_link_libraries(lang_tables_test PRIVATE vlang GTest::gtest_main)
gtest_discover_tests(lang_tables_test)

add_executable(lang_set_language_test ${CMAKE_CURRENT_LIST_DIR}/lang_set_language_test.cpp)
target_link_libraries(lang_set_language_test PRIVATE vlang GTest::gtest)
gtest_discover_tests(lang_set_language_test PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
