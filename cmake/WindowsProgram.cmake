# The Windows program and the tests of its Windows side, run under Wine.

set(FLINKOLO_WIN_LIBS netapi32 htmlhelp gdiplus ole32 oleaut32 uuid taskschd shell32 version advapi32 comctl32 gdi32 user32)
add_link_options(-static -static-libgcc -static-libstdc++)
# The guard of calls that a structured exception may end is written in assembly.
if(NOT CMAKE_ASM_COMPILER)
  set(CMAKE_ASM_COMPILER ${CMAKE_CXX_COMPILER})
endif()
enable_language(ASM)

add_library(flinkolo_win STATIC
  os/win/check_list_win.cpp
  os/win/clock_win.cpp
  os/win/files_win.cpp
  os/win/form_win.cpp
  os/win/guarded_call_win.S
  os/win/decoration_win.cpp
  os/win/platform_win.cpp
  os/win/processes_win.cpp
  os/win/registry_win.cpp
  os/win/shell_win.cpp
  os/win/shutdown_win.cpp
  os/win/system_win.cpp
  os/win/tasks_win.cpp
  os/win/text_win.cpp
  os/win/user_interface_win.cpp
  os/win/version_resources_win.cpp
)
target_link_libraries(flinkolo_win PUBLIC flinkolo_core ${FLINKOLO_WIN_LIBS})

# The windows of the program.
add_library(flinkolo_windows STATIC
  windows/about_win.cpp
  windows/bar_chart_win.cpp
  windows/main_window_win.cpp
  windows/popup_menus_win.cpp
  windows/statistics_win.cpp
  wizard/optimizer_wizard_win.cpp
  wizard/allowed_programs_win.cpp
  wizard/defrag_win.cpp
  wizard/program_uninstall_win.cpp
  wizard/windows_functions_win.cpp
  restore/changes_viewer_win.cpp
  restore/restore_wizard_win.cpp
  core/progress_page_win.cpp
)
target_link_libraries(flinkolo_windows PUBLIC flinkolo_win)
target_compile_options(flinkolo_windows PRIVATE ${FLINKOLO_WARNINGS})
target_compile_options(flinkolo_win PRIVATE ${FLINKOLO_WARNINGS})
target_compile_definitions(flinkolo_win PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 UNICODE _UNICODE)
target_compile_definitions(flinkolo_core PUBLIC NOMINMAX)

configure_file(resources/version.h.in ${CMAKE_BINARY_DIR}/generated/version.h @ONLY)
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${CMAKE_BINARY_DIR}/generated -I${CMAKE_SOURCE_DIR}/resources")

add_executable(pcflinkolo WIN32
  windows/app_win.cpp
  resources/pcflinkolo.rc
)
target_link_libraries(pcflinkolo PRIVATE flinkolo_windows)
# The pictures and the theme lie next to the program.
add_custom_target(program_folders ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources/pictures ${CMAKE_BINARY_DIR}/pictures
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources/Styles ${CMAKE_BINARY_DIR}/Styles)
add_dependencies(pcflinkolo program_folders)
target_compile_options(pcflinkolo PRIVATE ${FLINKOLO_WARNINGS})

# The help file lies next to the program, in help\. It is compiled from resources/help by a small writer on
# Free Pascal's chm package: chmcmd of Free Pascal 3.2.2 stores the topics of the context numbers under the
# absolute path of the build folder, where HtmlHelp finds none of them.
find_program(FPC_COMPILER fpc REQUIRED)
set(MAKE_HELP ${CMAKE_BINARY_DIR}/tools/make_help)
add_custom_command(OUTPUT ${MAKE_HELP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tools/make_help_units
  COMMAND ${FPC_COMPILER} -l- -v0 -O2 -FE${CMAKE_BINARY_DIR}/tools -FU${CMAKE_BINARY_DIR}/tools/make_help_units
          ${CMAKE_SOURCE_DIR}/tools/make_help.pas
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_help.pas
  COMMENT "Building the help compiler")
file(GLOB HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/help/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/help/pcflinkolo.chm
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/help
  COMMAND ${MAKE_HELP} ${CMAKE_SOURCE_DIR}/resources/help/pcflinkolo.hhp ${CMAKE_BINARY_DIR}/help/pcflinkolo.chm
  DEPENDS ${MAKE_HELP} ${HELP_SOURCES}
  COMMENT "Compiling the help file")
add_custom_target(help_file ALL DEPENDS ${CMAKE_BINARY_DIR}/help/pcflinkolo.chm)
add_dependencies(pcflinkolo help_file)
set_source_files_properties(resources/pcflinkolo.rc PROPERTIES
  OBJECT_DEPENDS
  "${CMAKE_SOURCE_DIR}/resources/pcflinkolo.ico;${CMAKE_SOURCE_DIR}/resources/pcflinkolo.manifest;${CMAKE_BINARY_DIR}/generated/version.h")

# The release: the setup and the portable zip of the files in setup/release-files.txt, as they lie next to the
# program, in dist/. The version is the project's, as in the program's version resource.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(MAKENSIS makensis REQUIRED)
set(RELEASE_LIST ${CMAKE_SOURCE_DIR}/setup/release-files.txt)
set(RELEASE_TOOL ${CMAKE_SOURCE_DIR}/tools/release_files.py)
set(RELEASE_NSH ${CMAKE_BINARY_DIR}/setup/release_files.nsh)
set(SETUP_FILE ${CMAKE_BINARY_DIR}/dist/PC-Flinkolo-Setup-${PROJECT_VERSION}.exe)
set(PORTABLE_ZIP ${CMAKE_BINARY_DIR}/dist/PC-Flinkolo-${PROJECT_VERSION}-portable.zip)
file(GLOB RELEASE_RESOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/pictures/* ${CMAKE_SOURCE_DIR}/resources/Styles/*)
set(RELEASE_INPUTS ${RELEASE_LIST} ${RELEASE_TOOL} pcflinkolo $<TARGET_FILE:pcflinkolo> ${CMAKE_BINARY_DIR}/help/pcflinkolo.chm
    ${RELEASE_RESOURCES})
add_custom_command(OUTPUT ${RELEASE_NSH}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/setup
  COMMAND ${Python3_EXECUTABLE} ${RELEASE_TOOL} nsis ${RELEASE_LIST} ${RELEASE_NSH}
  DEPENDS ${RELEASE_LIST} ${RELEASE_TOOL})
# The setup of the files in a folder (laid out as next to the program) under a version.
function(flinkolo_setup version release_dir outfile)
  get_filename_component(folder ${outfile} DIRECTORY)
  add_custom_command(OUTPUT ${outfile}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${version} -DRELEASE_DIR=${release_dir}
            -DFILES_NSH=${RELEASE_NSH} -DICON=${CMAKE_SOURCE_DIR}/resources/pcflinkolo.ico -DOUTFILE=${outfile}
            ${CMAKE_SOURCE_DIR}/setup/pcflinkolo.nsi
    DEPENDS ${RELEASE_INPUTS} ${RELEASE_NSH} ${CMAKE_SOURCE_DIR}/setup/pcflinkolo.nsi program_folders ${ARGN}
    COMMENT "Building the setup ${outfile}")
endfunction()
flinkolo_setup(${PROJECT_VERSION} ${CMAKE_BINARY_DIR} ${SETUP_FILE})
add_custom_command(OUTPUT ${PORTABLE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist
  COMMAND ${Python3_EXECUTABLE} ${RELEASE_TOOL} zip ${RELEASE_LIST} ${CMAKE_BINARY_DIR} ${PORTABLE_ZIP}
  DEPENDS ${RELEASE_INPUTS} program_folders
  COMMENT "Packing the portable zip")
add_custom_target(release ALL DEPENDS ${SETUP_FILE} ${PORTABLE_ZIP})
# For the tests: an earlier version to install over, whose program (a small program with version 1.2.3) and help
# file differ from this one's.
set(EARLIER_SETUP ${CMAKE_BINARY_DIR}/setup/PC-Flinkolo-Setup-earlier.exe)
set(EARLIER_FILES ${CMAKE_BINARY_DIR}/setup/earlier)
add_custom_command(OUTPUT ${EARLIER_FILES}/pcflinkolo.exe
  COMMAND ${Python3_EXECUTABLE} ${RELEASE_TOOL} stage ${RELEASE_LIST} ${CMAKE_BINARY_DIR} ${EARLIER_FILES}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:versioned> ${EARLIER_FILES}/pcflinkolo.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tests/data/earlier-help.txt ${EARLIER_FILES}/help/pcflinkolo.chm
  DEPENDS ${RELEASE_INPUTS} program_folders versioned ${CMAKE_SOURCE_DIR}/tests/data/earlier-help.txt)
flinkolo_setup(0.0.1 ${EARLIER_FILES} ${EARLIER_SETUP} ${EARLIER_FILES}/pcflinkolo.exe)
add_custom_target(earlier_setup ALL DEPENDS ${EARLIER_SETUP})

# Small programs the tests look at: one with a full version resource, one whose
# resource has no CompanyName, one without any, and one that works the program's windows.
foreach(fixture versioned nocompany)
  add_executable(${fixture} WIN32 tests/data/fixture_main.cpp tests/data/${fixture}.rc)
endforeach()
add_executable(noversion WIN32 tests/data/fixture_main.cpp)
add_library(strings SHARED tests/data/strings_dll.cpp tests/data/strings_dll.rc)
set_target_properties(strings PROPERTIES PREFIX "")
add_executable(drive tests/wine/drive.cpp)
target_link_libraries(drive PRIVATE version ole32 uuid)
# Stands in for Windows' defragmenter, which Wine lacks.
add_executable(defrag_standin tests/data/defrag_standin.cpp)
set_target_properties(defrag_standin PROPERTIES OUTPUT_NAME defrag)

add_executable(flinkolo_win_tests
  tests/engine/win/autostart_win_test.cpp
  tests/engine/win/change_log_win_test.cpp
  tests/engine/win/processes_win_test.cpp
  tests/engine/win/registry_views_win_test.cpp
  tests/engine/win/services_win_test.cpp
  tests/os/contract_win.cpp
  tests/os/files_contract_test.cpp
  tests/os/registry_contract_test.cpp
  tests/os/win/check_list_win_test.cpp
  tests/os/win/form_win_test.cpp
  tests/os/win/guarded_call_win_test.cpp
  tests/os/win/registry_win_test.cpp
  tests/os/win/system_win_test.cpp
  tests/os/win/tasks_win_test.cpp
  tests/os/win/tasks_without_rpc_win_test.cpp
  tests/os/win/unbranded_system_files_win_test.cpp
  tests/os/win/version_resources_win_test.cpp
  tests/restore/win/changes_viewer_win_test.cpp
  tests/restore/win/restore_wizard_win_test.cpp
  tests/windows/win/keyboard_win_test.cpp
  tests/windows/win/main_window_win_test.cpp
  tests/windows/win/popup_menus_win_test.cpp
  tests/windows/win/statistics_win_test.cpp
  tests/wizard/win/allowed_programs_win_test.cpp
  tests/wizard/win/optimizer_wizard_win_test.cpp
  tests/wizard/win/program_uninstall_win_test.cpp
  tests/wizard/win/defrag_win_test.cpp
  tests/wizard/win/windows_functions_win_test.cpp
  tests/data/program_icon.rc
)
target_link_libraries(flinkolo_win_tests PRIVATE flinkolo_windows flinkolo_fake GTest::gtest_main)
target_compile_options(flinkolo_win_tests PRIVATE ${FLINKOLO_WARNINGS})

# Every Windows test runs in a copy of a template Wine prefix, made once per test run
# and removed at its end.
set(WINE_TEMPLATE ${CMAKE_BINARY_DIR}/wine-template)
set(WINE_TEST ${CMAKE_SOURCE_DIR}/tests/wine/wine-test.sh)
add_test(NAME win.template.make COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/make-template.sh ${WINE_TEMPLATE})
add_test(NAME win.template.remove COMMAND ${CMAKE_COMMAND} -E rm -rf ${WINE_TEMPLATE})
set_tests_properties(win.template.make PROPERTIES FIXTURES_SETUP wine TIMEOUT 400)
set_tests_properties(win.template.remove PROPERTIES FIXTURES_CLEANUP wine)
add_test(NAME win.ports COMMAND ${WINE_TEST} --copy $<TARGET_FILE:versioned> --copy $<TARGET_FILE:nocompany>
         --copy $<TARGET_FILE:noversion> --copy $<TARGET_FILE:strings> -- $<TARGET_FILE:flinkolo_win_tests>
         --gtest_filter=-WindowsVersion.*:WindowsProcesses.*:WindowsTasksWithoutRpc.*:WindowsDefrag.*)
# The defragmentation with a stand-in defragmenter: in a prefix of its own.
add_test(NAME win.defrag COMMAND ${WINE_TEST} --system32 $<TARGET_FILE:defrag_standin> --
         $<TARGET_FILE:flinkolo_win_tests> --gtest_filter=WindowsDefrag.*)
# Ending processes for real: in a prefix of its own.
add_test(NAME win.processes COMMAND ${WINE_TEST} --copy $<TARGET_FILE:blauwal_update> --
         $<TARGET_FILE:flinkolo_win_tests> --gtest_filter=WindowsProcesses.*)
# Ending the prefix's RPC service leaves its task scheduler unreachable: in a prefix of its own.
add_test(NAME win.tasks_without_rpc COMMAND ${WINE_TEST} -- $<TARGET_FILE:flinkolo_win_tests>
         --gtest_filter=WindowsTasksWithoutRpc.*)
foreach(version win7 vista winxp)
  add_test(NAME win.version.${version}
           COMMAND ${WINE_TEST} --version ${version} -- $<TARGET_FILE:flinkolo_win_tests>
           --gtest_filter=WindowsVersion.*)
  set_tests_properties(win.version.${version} PROPERTIES ENVIRONMENT "FLINKOLO_EXPECT_WINDOWS=${version}")
endforeach()
add_test(NAME win.program.runs_and_ends
         COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/program_runs_and_ends.sh $<TARGET_FILE:pcflinkolo>
         $<TARGET_FILE:drive>)
# The program worked with the keyboard alone.
add_test(NAME win.program.keyboard
         COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/keyboard.sh $<TARGET_FILE_DIR:pcflinkolo>)
add_test(NAME win.program.start_on_xp
         COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/program_start_on_xp.sh $<TARGET_FILE:pcflinkolo>
         $<TARGET_FILE:drive>)
add_test(NAME win.program.quick_optimization
         COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/quick_optimization_end_to_end.sh $<TARGET_FILE_DIR:pcflinkolo>
         ${CMAKE_SOURCE_DIR})
add_test(NAME win.program.quick_optimization_ending_processes
         COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/quick_optimization_end_to_end.sh $<TARGET_FILE_DIR:pcflinkolo>
         ${CMAKE_SOURCE_DIR} --end-processes)
# A quick optimization and "Alles rückgängig machen" give the machine back as it was.
add_test(NAME win.program.restore_round_trip
         COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/restore_round_trip.sh $<TARGET_FILE_DIR:pcflinkolo> ${CMAKE_SOURCE_DIR})
# The same with "pcflinkolo.exe /restore" from a command prompt, the task scheduler stopped; a second
# run changes nothing, and the restore wizard then shows every row back.
add_test(NAME win.program.restore_without_windows
         COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/restore_without_windows.sh $<TARGET_FILE_DIR:pcflinkolo>
         ${CMAKE_SOURCE_DIR})
# The main window after a quick optimization: the day of the run once the wizard closes, and the
# end of the program once a run cancelled by closing the main window has stopped.
add_test(NAME win.program.main_window_after_a_run
         COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/main_window_after_a_run.sh $<TARGET_FILE_DIR:pcflinkolo>)
# The options and help menus, each entry chosen; the about box with the program's version.
add_test(NAME win.program.menus
         COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/menus.sh $<TARGET_FILE_DIR:pcflinkolo>)
# The "/stat" start after a quick optimization: the statistics window, the past changes from it, then
# the main window.
add_test(NAME win.program.statistics_after_a_run
         COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/statistics_after_a_run.sh $<TARGET_FILE_DIR:pcflinkolo> ${CMAKE_SOURCE_DIR})
# The program killed hard again and again while it switches services off.
add_test(NAME win.program.kill_during_services
         COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/kill_during_services.sh $<TARGET_FILE_DIR:pcflinkolo> ${CMAKE_SOURCE_DIR})
# The demo machine's uninstallers, each run directly: files and entries gone.
add_test(NAME win.demo.uninstallers
         COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/demo_uninstallers.sh $<TARGET_FILE_DIR:pcflinkolo> ${CMAKE_SOURCE_DIR})
# Programs ticked on the uninstall page and uninstalled for real; the batch killed and finished by "/stat".
add_test(NAME win.program.uninstall_batch
         COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/uninstall_batch.sh $<TARGET_FILE_DIR:pcflinkolo> ${CMAKE_SOURCE_DIR})
# The help file, read on Linux: every topic of its project in it, its contents and links whole, its default topic,
# and the context numbers that the wizards open (restore 100, manual 103, quick 105, allowed programs 111).
add_test(NAME win.help.file
         COMMAND ${CMAKE_SOURCE_DIR}/tests/resources/check_help_file.py ${CMAKE_BINARY_DIR}/help/pcflinkolo.chm
         ${CMAKE_SOURCE_DIR}/resources/help/pcflinkolo.hhp 100 103 105 111)
# F1 on a wizard page opens Wine's help viewer at that page's topic.
add_test(NAME win.program.help_viewer
         COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/help_viewer.sh $<TARGET_FILE_DIR:pcflinkolo> ${CMAKE_SOURCE_DIR})
# The pictures next to the program: what tools/make_pictures.py draws, each fitting its place, the backgrounds light.
add_test(NAME win.pictures COMMAND ${CMAKE_SOURCE_DIR}/tests/resources/check_pictures.py ${CMAKE_SOURCE_DIR})
# Every window opens and works without the pictures, the theme and the help next to the program.
add_test(NAME win.program.windows_without_pictures
         COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/windows_without_pictures.sh $<TARGET_FILE_DIR:pcflinkolo>)
# The setup and the uninstaller of the release, run for real, each case in a prefix of its own.
set(SETUP_TESTS)
foreach(case update start_menu while_running uninstall remove_data)
  add_test(NAME win.setup.${case}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/setup_and_uninstall.sh ${case} ${CMAKE_BINARY_DIR}
           ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
  list(APPEND SETUP_TESTS win.setup.${case})
endforeach()
# The portable zip holds the files a release must hold, and the list names every picture and theme file.
add_test(NAME win.release.portable_zip
         COMMAND ${Python3_EXECUTABLE} ${RELEASE_TOOL} check-zip ${RELEASE_LIST} ${PORTABLE_ZIP})
add_test(NAME win.release.list_of_files
         COMMAND ${Python3_EXECUTABLE} ${RELEASE_TOOL} check-sources ${RELEASE_LIST} ${CMAKE_SOURCE_DIR})
set(WINE_TESTS ${SETUP_TESTS} win.program.windows_without_pictures win.program.help_viewer win.defrag win.demo.uninstallers win.program.uninstall_batch win.program.quick_optimization win.program.quick_optimization_ending_processes
    win.program.restore_round_trip win.program.restore_without_windows win.program.main_window_after_a_run win.program.statistics_after_a_run
    win.program.kill_during_services win.processes win.tasks_without_rpc win.ports win.version.win7 win.version.vista win.version.winxp win.program.runs_and_ends
    win.program.start_on_xp win.program.keyboard win.program.menus)
set_tests_properties(${WINE_TESTS} PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED wine)
# The longest first, also in a fresh build folder that has no times of earlier runs: they set how long the suite
# takes when several run side by side (seconds, as measured with six side by side).
foreach(cost IN ITEMS statistics_after_a_run:114 kill_during_services:96 restore_round_trip:65 restore_without_windows:70
                      uninstall_batch:60
                      quick_optimization_ending_processes:59 quick_optimization:50)
  string(REPLACE ":" ";" cost "${cost}")
  list(GET cost 0 name)
  list(GET cost 1 seconds)
  set_tests_properties(win.program.${name} PROPERTIES COST ${seconds})
endforeach()
foreach(test ${WINE_TESTS})
  get_test_property(${test} ENVIRONMENT environment)
  if(NOT environment)
    set(environment "")
  endif()
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment};FLINKOLO_WINE_TEMPLATE=${WINE_TEMPLATE}")
endforeach()

# Benchmark, run on demand (scripts/bench.sh): emptying a temporary folder under Wine.
add_executable(temp_folder_bench_win EXCLUDE_FROM_ALL bench/temp_folder_bench_win.cpp)
target_link_libraries(temp_folder_bench_win PRIVATE flinkolo_windows)
target_compile_options(temp_folder_bench_win PRIVATE ${FLINKOLO_WARNINGS})

# Benchmark, run on demand (scripts/bench.sh): switching off the services of other vendors under Wine.
add_executable(services_bench_win EXCLUDE_FROM_ALL bench/services_bench_win.cpp)
target_link_libraries(services_bench_win PRIVATE flinkolo_windows)
target_compile_options(services_bench_win PRIVATE ${FLINKOLO_WARNINGS})

# Development tool: pictures of every wizard page (scripts/render-pages.sh).
add_executable(render_wizard_pages EXCLUDE_FROM_ALL tools/render_wizard_pages.cpp)
target_link_libraries(render_wizard_pages PRIVATE flinkolo_windows flinkolo_fake windowscodecs)

# The programs of other vendors on the demo machine (demo/programs.txt).
foreach(vendor blauwal_update sonnenschein_helper flotte_tray kranich_monitor kranich_service eichhorn_guard
               mosaik_service)
  add_executable(${vendor} WIN32 demo/vendor_program.cpp demo/${vendor}.rc)
endforeach()
# A toolbar's module that carries only its texts, and a player that holds a temporary file open.
add_library(blauwal_toolbar SHARED demo/resource_module.cpp demo/blauwal_toolbar.rc)
set_target_properties(blauwal_toolbar PROPERTIES PREFIX "")
add_executable(sun_player WIN32 demo/temp_file_holder.cpp demo/sun_player.rc)
# The uninstaller of the programs on the demo machine that can be uninstalled (demo/uninstall.txt).
add_executable(demo_uninstaller WIN32 demo/uninstaller.cpp)
target_include_directories(demo_uninstaller PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(demo_uninstaller PRIVATE shell32 advapi32)
target_compile_options(demo_uninstaller PRIVATE ${FLINKOLO_WARNINGS})
# Makes the shortcuts of the demo machine's startup folders at seed time.
add_executable(make_shortcut demo/make_shortcut.cpp)
target_include_directories(make_shortcut PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(make_shortcut PRIVATE ${FLINKOLO_WARNINGS} -municode)
target_link_options(make_shortcut PRIVATE -municode)
target_link_libraries(make_shortcut PRIVATE ole32 uuid shell32)
