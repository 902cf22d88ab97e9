polyskin_test(NAME ascii_test SOURCES ascii_test.cpp LIBS ps_editing LABELS core)
polyskin_test(NAME mobj_test SOURCES mobj_test.cpp LIBS ps_editing LABELS core)
