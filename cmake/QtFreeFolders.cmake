# SPDX-License-Identifier: MIT
# Only the toolkit in platform/ includes Qt's headers; the other folders of the program are
# written against it. Their targets are not given Qt's include folders, so an include of Qt there
# does not compile, except by a path from a folder the compiler always searches
# (<qt6/QtCore/qconfig.h> from /usr/include/x86_64-linux-gnu), which finds the Qt headers that
# include no other. So before such a target is built, every source and header of its folder is
# read, and an include of a Qt header stops the build, naming the file and the line.
#
# Included by the build, this file defines corvel_forbid_qt_includes(<target> [file...]); run with
# `cmake -DFILES=<file;...> -P` it is the reading itself.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(CORVEL_QT_FREE_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

  # corvel_forbid_qt_includes(<target> [file...]): the files named, in the target's folder, or
  # else every file of that folder.
  function(corvel_forbid_qt_includes target)
    get_target_property(folder ${target} SOURCE_DIR)
    if(ARGN)
      list(TRANSFORM ARGN PREPEND ${folder}/ OUTPUT_VARIABLE files)
    else()
      file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp)
    endif()
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.qt-free)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} "-DFILES=${files}" -P ${CORVEL_QT_FREE_SCRIPT}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${files} ${CORVEL_QT_FREE_SCRIPT}
      COMMENT "Checking that ${folder} includes no Qt header" VERBATIM)
    target_sources(${target} PRIVATE ${stamp})
  endfunction()
  return()
endif()

# A Qt header is in one of Qt's folders (QtCore/..., qt6/...) or is a class header (<QWidget>,
# <QtGlobal>). Qt's header files by their own names (<qwidget.h>) are found only in Qt's
# folders, so they fail to compile anyway; the names alone would also take in others
# (<quadmath.h>).
set(found "")
foreach(file IN LISTS FILES)
  file(STRINGS ${file} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"]")
      continue()
    endif()
    set(header ${CMAKE_MATCH_1})
    if(header MATCHES "(^|/)(qt[56]|Qt[A-Za-z0-9]*)/" OR header MATCHES "^Q[A-Za-z0-9_]*$")
      string(APPEND found "\n  ${file}:${number}: ${header}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Only platform/ includes Qt's headers: the windows reach Qt through its "
                      "toolkit, and the core and the model do without. Qt included:${found}")
endif()
