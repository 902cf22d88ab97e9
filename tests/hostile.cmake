# The configuration file's reading and writing without the GUI, and the faults that fuzzing
# found in the readers of outside data, each with the bytes that show it.
polyskin_test(NAME config_file_test SOURCES config_file_test.cpp LIBS ps_config LABELS core)
polyskin_test(NAME hostile_test SOURCES hostile_test.cpp LIBS ps_editing LABELS core)
# The own readers on files under 1 MB, each read in a child whose peak memory is measured.
polyskin_test(NAME reader_bounds_test SOURCES reader_bounds_test.cpp LIBS ps_mesh LABELS core)
