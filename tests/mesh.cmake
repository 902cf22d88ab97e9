polyskin_test(NAME ascii_test SOURCES ascii_test.cpp LIBS ps_mesh LABELS core)
