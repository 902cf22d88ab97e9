# Objects in and out through assimp.
polyskin_test(NAME assimp_io_test SOURCES assimp_io_test.cpp LIBS ps_mesh ps_editing assimp::assimp LABELS core
  ENV LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan_assimp.supp)
# Load Object and Export Object on the panel with the formats assimp reads and writes.
polyskin_test(NAME export_object_test SOURCES export_object_test.cpp LIBS ps_app Qt6::Test LABELS gui)
# The import through assimp in a child process with limits.
polyskin_test(NAME import_child_test SOURCES import_child_test.cpp LIBS ps_mesh assimp::assimp LABELS core
  ENV LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan_assimp.supp)
