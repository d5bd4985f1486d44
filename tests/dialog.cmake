# The extraction dialog in a real window: a test program under Wine and Xvfb
# starts installers and drives their dialog from outside.
set(DIALOG_FIXTURES ${CMAKE_BINARY_DIR}/tests/dialog)
add_custom_command(
  OUTPUT ${DIALOG_FIXTURES}/dialog-package.exe
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DIALOG_FIXTURES}
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/dialog/make-fixtures.sh ${CMAKE_BINARY_DIR}/installer-kit
          $<TARGET_FILE:recording_program> ${DIALOG_FIXTURES}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dialog/make-fixtures.sh ${CMAKE_SOURCE_DIR}/tools/make-installer
          recording_program installer_kit Inst
  COMMENT "Making the dialog tests' installer"
  VERBATIM)
add_custom_target(dialog_fixtures ALL DEPENDS ${DIALOG_FIXTURES}/dialog-package.exe)

add_executable(dialog_tests dialog/DialogDriver.cpp dialog/DialogTests.cpp dialog/DialogLanguageTests.cpp)
target_link_libraries(dialog_tests PRIVATE inst_testsupport instcore gtest_main)
set_target_properties(dialog_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
add_dependencies(dialog_tests dialog_fixtures)

set(dialog_environment INST_DIALOG_PACKAGE=${DIALOG_FIXTURES}/dialog-package.exe
    INST_DIALOG_PLAIN=$<TARGET_FILE:Inst>)
set(dialog_runner ${CMAKE_CURRENT_SOURCE_DIR}/dialog/run-dialog-tests.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
    $<TARGET_FILE:dialog_tests>)
# Installers share the desktop and the Documents folder: one at a time.
add_test(NAME dialog.Behaviour COMMAND ${dialog_runner} "DialogBehaviour.*:Options/DialogExtraction.*:StringTable.*")
set_tests_properties(dialog.Behaviour PROPERTIES
  ENVIRONMENT "${dialog_environment};LC_ALL=en_US.UTF-8" RESOURCE_LOCK installer_runs TIMEOUT 600)

# Each language runs in its own test, photographed while open; the pictures
# land in the build folder.
foreach(language en_US de_DE ar_SA he_IL)
  add_test(NAME dialog.Language.${language}
           COMMAND ${dialog_runner} "DialogLanguage.*" ${CMAKE_BINARY_DIR}/dialog-${language}.png)
  set_tests_properties(dialog.Language.${language} PROPERTIES
    ENVIRONMENT "${dialog_environment};LC_ALL=${language}.UTF-8" RESOURCE_LOCK installer_runs TIMEOUT 300)
endforeach()
