# Several source files of a target compiled as one translation unit: the Qt and GoogleTest
# headers are parsed once a batch instead of once a file, and what the files share is compiled
# once, which halves a whole build's compile time. Every build is batched the same way, a user's
# first build and continuous integration alike, so both compile exactly the same units. A batch
# can hide a header that a file forgot to include: each header is compiled on its own by
# check_headers (cmake/HeaderCheck.cmake), and a developer who wants each file a unit of its own
# (an edit then recompiles only its file) configures with MORVANE_UNITY_BATCH=0.
# A batch includes its files by a path relative to itself, and the build folders sit inside the
# clone, so the compiler cache serves a batch to any clone of the same sources.
# A file whose source property MORVANE_UNITY_ALONE is set stays a unit of its own.
set(MORVANE_UNITY_BATCH 16 CACHE STRING "Source files compiled together as one translation unit; 0 compiles each alone")

function(morvane_unity_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(members)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE inside)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE generated)
    if(inside AND NOT generated AND path MATCHES "\\.cpp$")
      get_source_file_property(alone "${path}" TARGET_DIRECTORY ${target} MORVANE_UNITY_ALONE)
      if(NOT alone)
        list(APPEND members "${path}")
      endif()
    endif()
  endforeach()
  list(LENGTH members count)
  if(count LESS 2)
    return()
  endif()
  set(unity_dir "${binary_dir}/${target}_unity")
  # The moc output of a target's headers joins its last batch instead of being a unit of its own,
  # which would parse the Qt headers once more for every target.
  get_target_property(automoc ${target} AUTOMOC)
  set(mocs "${binary_dir}/${target}_autogen/mocs_compilation.cpp")
  set(batches)
  set(index 0)
  set(first 0)
  while(first LESS count)
    list(SUBLIST members ${first} ${MORVANE_UNITY_BATCH} batch)
    math(EXPR first "${first} + ${MORVANE_UNITY_BATCH}")
    set(content "// Written by the build: these files compiled as one unit.\n")
    foreach(member IN LISTS batch)
      cmake_path(RELATIVE_PATH member BASE_DIRECTORY "${unity_dir}" OUTPUT_VARIABLE relative)
      string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    if(automoc AND first GREATER_EQUAL count)
      cmake_path(RELATIVE_PATH mocs BASE_DIRECTORY "${unity_dir}" OUTPUT_VARIABLE relative)
      string(APPEND content "#include \"${relative}\"\n")
      set_source_files_properties("${mocs}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    endif()
    # Rewritten only when its list changes, so a configure alone recompiles nothing.
    file(CONFIGURE OUTPUT "${unity_dir}/unity_${index}.cpp" CONTENT "${content}" @ONLY)
    list(APPEND batches "${unity_dir}/unity_${index}.cpp")
    set_source_files_properties(${batch} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR index "${index} + 1")
  endwhile()
  target_sources(${target} PRIVATE ${batches})
  # Each member is a header of its batch to GCC, which warns of every test fixture in an anonymous
  # namespace as if a header declared it.
  set_source_files_properties(${batches} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
endfunction()

function(morvane_unity_directory dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    morvane_unity_target(${target})
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    morvane_unity_directory("${subdir}")
  endforeach()
endfunction()
