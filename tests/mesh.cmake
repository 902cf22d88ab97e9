polyskin_test(NAME ascii_test SOURCES ascii_test.cpp LIBS ps_editing LABELS core)
polyskin_test(NAME mobj_test SOURCES mobj_test.cpp LIBS ps_editing LABELS core)
polyskin_test(NAME text_numbers_test SOURCES text_numbers_test.cpp LIBS ps_mesh LABELS core)
polyskin_test(NAME regular_file_test SOURCES regular_file_test.cpp LIBS ps_mesh LABELS core)
polyskin_test(NAME roundtrip_property_test SOURCES roundtrip_property_test.cpp LIBS ps_mesh LABELS core)
# Exported C++ sources handed to the compiler that builds the program.
polyskin_test(NAME cpp_compile_test SOURCES cpp_compile_test.cpp LIBS ps_editing LABELS core)
target_compile_definitions(cpp_compile_test PRIVATE POLYSKIN_CXX="${CMAKE_CXX_COMPILER}")

# polyskin-batch as a process (no display).
polyskin_test(NAME batch_test SOURCES batch_test.cpp LIBS ps_editing Qt6::Gui LABELS core)
target_compile_definitions(batch_test PRIVATE POLYSKIN_BATCH_PATH="$<TARGET_FILE:polyskin-batch>")
add_dependencies(batch_test polyskin-batch)
