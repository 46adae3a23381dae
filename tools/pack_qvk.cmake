# Packs one theme source folder into a .qvk package: a ZIP archive whose root
# is the folder's content (info.json at the root, no enclosing folder).
# Entries are sorted and dated with one fixed time. Run it inside the theme
# folder:
#
#   cd <theme folder> && cmake -DOUTPUT=<absolute path of the .qvk> -P pack_qvk.cmake
if(NOT OUTPUT OR NOT IS_ABSOLUTE "${OUTPUT}")
  message(FATAL_ERROR "usage: (in the theme folder) cmake -DOUTPUT=<absolute .qvk path> -P pack_qvk.cmake")
endif()
set(_dir "${CMAKE_CURRENT_SOURCE_DIR}")  # the working folder in script mode
if(NOT EXISTS "${_dir}/info.json")
  message(FATAL_ERROR "${_dir} has no info.json at its root")
endif()

file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${_dir}" "${_dir}/*")
list(SORT _files)
foreach(_f IN LISTS _files)
  if(IS_SYMLINK "${_dir}/${_f}")
    message(FATAL_ERROR "theme sources must not hold links: ${_f}")
  endif()
  if(_f MATCHES "[\\\\:]" OR _f MATCHES "(^|/)\\.\\.?(/|$)")
    message(FATAL_ERROR "unsafe file name in theme sources: ${_f}")
  endif()
endforeach()

get_filename_component(_out_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${_out_dir}")
set(_tmp "${OUTPUT}.part")
file(REMOVE "${_tmp}")
file(ARCHIVE_CREATE OUTPUT "${_tmp}" PATHS ${_files} FORMAT zip MTIME "2024-01-01 00:00:00")
file(RENAME "${_tmp}" "${OUTPUT}")
