# End-to-end tests of the deployment run: real installers made by
# make-installer, run under Wine as a deployment tool runs them.
set(DEPLOY_FIXTURES ${CMAKE_BINARY_DIR}/tests/deploy)
set(DEPLOY_INSTALLERS deploy-basic deploy-qs3 deploy-notype deploy-missing deploy-platform deploy-fallback
    deploy-defaults deploy-damaged inf-network inf-usb)
list(TRANSFORM DEPLOY_INSTALLERS PREPEND ${DEPLOY_FIXTURES}/ OUTPUT_VARIABLE deploy_outputs)
list(TRANSFORM deploy_outputs APPEND .exe)
file(GLOB_RECURSE deploy_package_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/deploy/packages/*)
add_custom_command(
  OUTPUT ${deploy_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEPLOY_FIXTURES}
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/deploy/make-fixtures.sh ${CMAKE_BINARY_DIR}/installer-kit
          $<TARGET_FILE:recording_program> ${DEPLOY_FIXTURES}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/deploy/make-fixtures.sh ${CMAKE_SOURCE_DIR}/tools/make-installer
          ${deploy_package_files} recording_program installer_kit Inst VK7Zip
  COMMENT "Making the deployment tests' installers"
  VERBATIM)
add_custom_target(deploy_fixtures ALL DEPENDS ${deploy_outputs})
add_custom_command(TARGET deploy_fixtures POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:instwatch> ${DEPLOY_FIXTURES}/instwatch.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Inst> ${DEPLOY_FIXTURES}/Inst.exe)

add_executable(deploy_tests deploy/DeploymentHarness.cpp deploy/DeploymentTests.cpp deploy/InfPackageTests.cpp)
target_link_libraries(deploy_tests PRIVATE inst_testsupport inst_pipeserver gtest_main)
set_target_properties(deploy_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
add_dependencies(deploy_tests deploy_fixtures)
gtest_discover_tests(deploy_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                     WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin
                     PROPERTIES RESOURCE_LOCK installer_runs TIMEOUT 240)
