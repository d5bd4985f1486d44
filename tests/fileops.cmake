# The file-operation tests start this helper to hold a file open from another process.
inst_test_program(hold_file SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fileops/HoldFile.cpp)
add_dependencies(unit_tests hold_file)
