# Extraction end to end: installers made by make-installer from the package
# folder under extract/, extracted by the real 7-Zip under Wine.
set(EXTRACT_FIXTURES ${CMAKE_BINARY_DIR}/tests/extract)
set(EXTRACT_PACKAGE ${CMAKE_CURRENT_SOURCE_DIR}/extract/package)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(extract_arch x86)
else()
  set(extract_arch x64)
endif()
file(GLOB_RECURSE extract_package_files CONFIGURE_DEPENDS ${EXTRACT_PACKAGE}/*)

# extract_installer(<name> <package> [make-installer options...])
function(extract_installer name package)
  add_custom_command(
    OUTPUT ${EXTRACT_FIXTURES}/${name}.exe
    COMMAND ${CMAKE_COMMAND} -E make_directory ${EXTRACT_FIXTURES}
    COMMAND ${CMAKE_SOURCE_DIR}/tools/make-installer --kit ${CMAKE_BINARY_DIR}/installer-kit --arch ${extract_arch}
            --package ${package} --out ${EXTRACT_FIXTURES}/${name}.exe ${ARGN}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make-installer ${extract_package_files} ${package} installer_kit Inst VK7Zip
    COMMENT "Making the extraction test installer ${name}.exe"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY EXTRACT_INSTALLERS ${EXTRACT_FIXTURES}/${name}.exe)
endfunction()

extract_installer(extract-tree ${EXTRACT_PACKAGE} --type QS3 --command setup.exe)
extract_installer(extract-nolibrary ${EXTRACT_PACKAGE} --type QS3 --omit-resource VKZIPDLL)
extract_installer(extract-corrupt ${CMAKE_CURRENT_SOURCE_DIR}/extract/corrupt-package.7z --type QS3)
get_property(extract_installers GLOBAL PROPERTY EXTRACT_INSTALLERS)
add_custom_target(extract_fixtures ALL DEPENDS ${extract_installers})

add_executable(extract_tests
  extract/ExtractTestSupport.cpp
  extract/ExtractionTests.cpp
  extract/ExtractionLibraryTests.cpp
  extract/InstallerRunTests.cpp)
target_link_libraries(extract_tests PRIVATE inst_testsupport instcore gtest_main)
target_compile_definitions(extract_tests PRIVATE
  EXTRACT_FIXTURES="${EXTRACT_FIXTURES}"
  EXTRACT_PACKAGE_SOURCE="${EXTRACT_PACKAGE}"
  EXTRACT_LIBRARY="$<TARGET_FILE:VK7Zip>"
  EXTRACT_RECORDING_PROGRAM="$<TARGET_FILE:recording_program>")
set_target_properties(extract_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
add_dependencies(extract_tests extract_fixtures recording_program VK7Zip)
gtest_discover_tests(extract_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin
                     PROPERTIES RESOURCE_LOCK installer_runs TIMEOUT 240)

# make-installer's refusals run natively, against this build's kit.
add_test(NAME extract.MakeInstallerChecks
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/extract/make-installer-checks.sh ${CMAKE_BINARY_DIR}/installer-kit)
