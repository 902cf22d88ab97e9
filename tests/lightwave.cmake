# The LightWave readers and writer and the C++ export.
polyskin_test(NAME lightwave_test
  SOURCES lwob_test.cpp lwo2_test.cpp lwo2_writer_test.cpp cpp_export_test.cpp
  LIBS ps_mesh LABELS core)
