# The configuration file's reading and writing without the GUI, and the faults that fuzzing
# found in the readers of outside data, each with the bytes that show it.
polyskin_test(NAME config_file_test SOURCES config_file_test.cpp LIBS ps_config LABELS core)
polyskin_test(NAME hostile_test SOURCES hostile_test.cpp LIBS ps_editing LABELS core)
# The test counts the readers' walks over the triangles by standing in for the functions that
# make them (each forwards to the real one).
if(TARGET hostile_test)
  target_link_options(hostile_test PRIVATE
    -Wl,--wrap=_Z15compute_normalsR10MeshObject
    -Wl,--wrap=_Z13check_indicesRK10MeshObject
    -Wl,--wrap=_Z16indices_in_rangeRK10MeshObject)
endif()
# The own readers on files under 1 MB, each read in a child whose peak memory is measured.
polyskin_test(NAME reader_bounds_test SOURCES reader_bounds_test.cpp LIBS ps_mesh LABELS core)
