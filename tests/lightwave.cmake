# The LightWave readers and writer and the C++ export.
polyskin_test(NAME lightwave_test
  SOURCES lwob_test.cpp lwo2_test.cpp lwo2_writer_test.cpp cpp_export_test.cpp lightwave_fixtures_test.cpp
    triangulate_test.cpp uv_sets_test.cpp lwo3_test.cpp
  LIBS ps_editing LABELS core)

# assimp's LWO importer as an independent reader of what the writer saves.
find_package(assimp CONFIG QUIET)
if(assimp_FOUND)
  polyskin_test(NAME lightwave_assimp_test SOURCES lwo2_assimp_test.cpp LIBS ps_editing assimp::assimp LABELS core
    ENV LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan_assimp.supp)
endif()
