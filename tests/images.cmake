polyskin_test(NAME sunraster_test SOURCES sunraster_test.cpp LIBS ps_images LABELS core)
polyskin_test(NAME data_test SOURCES data_test.cpp LIBS ps_images LABELS core)
polyskin_test(NAME jpeg_test SOURCES jpeg_test.cpp LIBS ps_images LABELS core)
# Qt's image readers need no display platform.
find_package(ZLIB REQUIRED)
polyskin_test(NAME datatypes_test SOURCES datatypes_test.cpp LIBS ps_images_qt ZLIB::ZLIB LABELS core)
