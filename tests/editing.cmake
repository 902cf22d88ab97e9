polyskin_test(NAME grid_projection_test SOURCES grid_projection_test.cpp LIBS ps_editing LABELS core)
polyskin_test(NAME bounds_test SOURCES bounds_test.cpp LIBS ps_editing LABELS core)
polyskin_test(NAME selection_test SOURCES selection_test.cpp LIBS ps_editing LABELS core)
