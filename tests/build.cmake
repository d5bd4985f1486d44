# The shipped executable and the extraction library import system DLLs only: a
# stray runtime DLL import (libstdc++, libgcc, winpthread) would keep them from
# starting on a clean system.
add_test(NAME build.ImportsOnlySystemDlls
         COMMAND ${CMAKE_COMMAND} -DOBJDUMP=x86_64-w64-mingw32-objdump
                 -DFILES=$<TARGET_FILE:Inst>$<SEMICOLON>$<TARGET_FILE:VK7Zip>
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/check-imports.cmake)
