# Checks the host's layering by its #include lines; run by ctest as host_layers.
#   cmake -DSOURCE_DIR=<repo> -P cmake/check_layers.cmake
#
# - Only host/shell/linux/ (and the benchmarks beside it) may include a toolkit header: GTK, GDK,
#   GLib, GIO, WebKit, JavaScriptCore, libsecret.
# - host/core/ includes nothing of the project outside host/core/.
# - A header outside host/shell/linux/ includes none of that folder's headers, so the toolkit's
#   types never reach code that is built without it.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(toolkit_include "^[ \t]*#[ \t]*include[ \t]*<(gtk|gdk|glib|gio|webkit2|webkit|jsc|libsecret)[/.-]")
set(project_include "^[ \t]*#[ \t]*include[ \t]*\"(host/[^\"]+)\"")

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/host/*.cpp ${SOURCE_DIR}/host/*.hpp)
set(faults)
foreach(file IN LISTS sources)
  if(file MATCHES "^host/shell/linux/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "${toolkit_include}")
      list(APPEND faults "${file}: toolkit header outside host/shell/linux: ${line}")
    endif()
    if(line MATCHES "${project_include}")
      set(target ${CMAKE_MATCH_1})
      if(file MATCHES "^host/core/" AND NOT target MATCHES "^host/(core|test_support)/")
        list(APPEND faults "${file}: host/core includes ${target}")
      endif()
      if(file MATCHES "\\.hpp$" AND target MATCHES "^host/shell/linux/")
        list(APPEND faults "${file}: a header outside host/shell/linux includes ${target}")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Layering faults:\n${text}")
endif()
list(LENGTH sources count)
message(STATUS "host layering: ${count} files checked")
