# Test doubles shared by several areas. The recording program stands in for
# every program the installer starts; the tests copy it under the names they need.
inst_test_program(recording_program SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/doubles/RecordingProgram.cpp)
add_dependencies(unit_tests recording_program)
