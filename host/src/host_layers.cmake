# The host's libraries are layers. Each owns whole folders of host/src and uses
# only layers declared before it, so no two layers can ever link each other:
#
#   orvelle_layer(<name> FOLDERS <folder>... [HIDDEN_FOLDERS <folder>...]
#                 [USES <layer>...] [PACKAGES <imported target>...]
#                 SOURCES <file>...)
#
# When the build is configured, every C++ file in a layer's folders may include
# headers only from those folders and from the folders of the layers it uses
# (directly or below them). Hidden folders are the layer's own business: the
# layers above it never include from them. Once every CMake file has been read, a layer that
# was given a link to a later layer by any other means stops the configuration.

set_property(GLOBAL PROPERTY ORVELLE_LAYERS "")
set_property(GLOBAL PROPERTY ORVELLE_OWNED_FOLDERS "")

function(orvelle_check_includes layer folder allowed_folders)
  file(GLOB files ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${folder}/*.hpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" included_folder "${include}")
      if(NOT included_folder IN_LIST allowed_folders)
        message(FATAL_ERROR "${file} includes ${included_folder}/, which ${layer} neither owns nor uses "
                            "(it may include from: ${allowed_folders})")
      endif()
    endforeach()
  endforeach()
endfunction()

function(orvelle_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "FOLDERS;HIDDEN_FOLDERS;USES;PACKAGES;SOURCES")
  get_property(owned GLOBAL PROPERTY ORVELLE_OWNED_FOLDERS)
  set(own_folders ${layer_FOLDERS} ${layer_HIDDEN_FOLDERS})
  foreach(folder IN LISTS own_folders)
    if(folder IN_LIST owned)
      message(FATAL_ERROR "${name} claims ${folder}/, which an earlier layer owns")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ORVELLE_OWNED_FOLDERS ${own_folders})

  set(reachable_folders ${layer_FOLDERS})
  foreach(used IN LISTS layer_USES)
    if(NOT TARGET ${used})
      message(FATAL_ERROR "${name} uses ${used}, which is not declared before it: a layer uses only layers below it")
    endif()
    get_target_property(below ${used} ORVELLE_REACHABLE_FOLDERS)
    list(APPEND reachable_folders ${below})
  endforeach()
  list(REMOVE_DUPLICATES reachable_folders)
  set(includable_folders ${reachable_folders} ${layer_HIDDEN_FOLDERS})
  foreach(folder IN LISTS own_folders)
    orvelle_check_includes(${name} ${folder} "${includable_folders}")
  endforeach()

  # Absolute paths, so that a build of the same sources elsewhere (the
  # sanitized one for the fuzz replays) can take them from the target.
  set(sources "")
  foreach(source IN LISTS layer_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${source})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  target_link_libraries(${name} PUBLIC ${layer_USES} ${layer_PACKAGES})
  # A switch over a kind that misses one of its values does not compile.
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Werror=switch>)
  set_target_properties(${name} PROPERTIES ORVELLE_REACHABLE_FOLDERS "${reachable_folders}")

  get_property(layers GLOBAL PROPERTY ORVELLE_LAYERS)
  if(NOT layers)
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL orvelle_check_layer_links)
  endif()
  set_property(GLOBAL APPEND PROPERTY ORVELLE_LAYERS ${name})
endfunction()

# Every layer links only layers declared before it.
function(orvelle_check_layer_links)
  get_property(layers GLOBAL PROPERTY ORVELLE_LAYERS)
  set(declared_before "")
  foreach(layer IN LISTS layers)
    get_target_property(links ${layer} LINK_LIBRARIES)
    get_target_property(interface_links ${layer} INTERFACE_LINK_LIBRARIES)
    foreach(linked IN LISTS links interface_links)
      if(linked IN_LIST layers AND NOT linked IN_LIST declared_before)
        message(FATAL_ERROR "${layer} links ${linked}, a layer declared after it: layers link downwards only")
      endif()
    endforeach()
    list(APPEND declared_before ${layer})
  endforeach()
endfunction()
