# Helpers shared by every folder of src/, tests/ and bench/.

set(WD_WARNINGS -Wall -Wextra)

# Headers most of our translation units include, precompiled once for every
# library and program (wd_pch's header) and once more with GoogleTest for the
# tests (wd_testsupport's). Every library links Qt Widgets through wd_platform,
# so the widgets' headers are safe here.
set(WD_PCH_HEADERS
  <QtCore/QString>
  <QtCore/QStringList>
  <QtCore/QByteArray>
  <QtCore/QList>
  <QtCore/QHash>
  <QtCore/QMap>
  <QtCore/QSet>
  <QtCore/QDate>
  <QtCore/QDateTime>
  <QtCore/QObject>
  <QtCore/QPointer>
  <QtCore/QVariant>
  <QtCore/QFile>
  <QtCore/QFileInfo>
  <QtCore/QDir>
  <QtCore/QScopeGuard>
  <QtCore/QRegularExpression>
  <QtCore/QCoreApplication>
  <QtCore/QTimer>
  <QtWidgets/QApplication>
  <QtWidgets/QWidget>
  <QtWidgets/QLabel>
  <QtWidgets/QPushButton>
  <QtWidgets/QLineEdit>
  <QtWidgets/QCheckBox>
  <QtWidgets/QComboBox>
  <QtWidgets/QFrame>
  <QtWidgets/QBoxLayout>
  <QtWidgets/QGridLayout>
  <algorithm>
  <array>
  <cmath>
  <memory>
  <optional>
  <string>
  <utility>
  <vector>
  <functional>)

# The Qt modules of wd_platform, and so of every library above it.
set(WD_PLATFORM_QT Gui Widgets Sql PrintSupport Network Xml Charts SerialPort)

# wd_pch: an empty translation unit that owns the shared precompiled header.
# It has only the flags every library and program shares: GCC refuses a
# precompiled header made with a definition that the user of it lacks.
function(wd_pch_target)
  set(source ${PROJECT_BINARY_DIR}/generated/wd_pch.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Owner of the shared precompiled header.\n")
  add_library(wd_pch OBJECT ${source})
  foreach(c Core ${ARGN})
    target_link_libraries(wd_pch PRIVATE Qt6::${c})
  endforeach()
  set_target_properties(wd_pch PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  wd_apply_common(wd_pch)
  target_precompile_headers(wd_pch PRIVATE ${WD_PCH_HEADERS})
endfunction()

# Libraries and programs compile with wd_pch's precompiled header.
function(wd_reuse_pch target)
  target_precompile_headers(${target} REUSE_FROM wd_pch)
endfunction()

function(wd_apply_common target)
  target_compile_options(${target} PRIVATE ${WD_WARNINGS})
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_BYTEARRAY)
  if(WD_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  endif()
endfunction()

# wd_library(<folder> [DEPENDS <libs>...] [QT <components>...] [LIBS <other>...])
# One static library wd_<folder> from every .cpp and .ui below src/<folder>.
function(wd_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;QT;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.ui
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.qrc)
  set(target wd_${folder})
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(NOT has_cpp)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    foreach(dep IN LISTS ARG_DEPENDS)
      target_link_libraries(${target} INTERFACE wd_${dep})
    endforeach()
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  set(qt_targets Qt6::Core)
  foreach(c IN LISTS ARG_QT)
    list(APPEND qt_targets Qt6::${c})
  endforeach()
  target_link_libraries(${target} PUBLIC ${qt_targets} ${ARG_LIBS})
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(${target} PUBLIC wd_${dep})
  endforeach()
  wd_apply_common(${target})
  wd_reuse_pch(${target})
endfunction()

# wd_test_folder(<folder> [DEPENDS <libs>...])
# One test program per folder: every .cpp below tests/<folder>, with the shared
# main that starts Qt on the offscreen platform. CTest names are "<folder>.<Suite>.<Test>",
# so `ctest -R '^platform\.'` runs one folder.
function(wd_test_folder folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.ui)
  if(NOT sources)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE wd_testsupport)
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(${target} PRIVATE wd_${dep})
  endforeach()
  wd_apply_common(${target})
  target_precompile_headers(${target} REUSE_FROM wd_testsupport)
  gtest_discover_tests(${target}
    TEST_PREFIX "${folder}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;WD_TEST_OUTPUT=${PROJECT_BINARY_DIR}/test-output"
               TIMEOUT 300)
endfunction()

# wd_bench(<name> <sources>... DEPENDS <libs>...)
function(wd_bench name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  foreach(dep IN LISTS ARG_DEPENDS)
    target_link_libraries(${name} PRIVATE wd_${dep})
  endforeach()
  wd_apply_common(${name})
  wd_reuse_pch(${name})
endfunction()
