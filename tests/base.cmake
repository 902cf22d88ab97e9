polyskin_test(NAME base_test SOURCES base_test.cpp LIBS ps_editing LABELS core)
