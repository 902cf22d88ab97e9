polyskin_test(NAME sunraster_test SOURCES sunraster_test.cpp LIBS ps_images LABELS core)
polyskin_test(NAME data_test SOURCES data_test.cpp LIBS ps_images LABELS core)
polyskin_test(NAME jpeg_test SOURCES jpeg_test.cpp LIBS ps_images LABELS core)
# Qt's image readers need no display platform.
find_package(ZLIB REQUIRED)
polyskin_test(NAME datatypes_test SOURCES datatypes_test.cpp LIBS ps_images_qt ZLIB::ZLIB LABELS core)
# Every picture reader given a FIFO, a socket, a folder and a device; with the texture slots
# where the program has them (the slot loader refuses before it uploads anything).
polyskin_test(NAME picture_regular_file_test SOURCES picture_regular_file_test.cpp LIBS ps_images_qt LABELS core)
if(TARGET picture_regular_file_test AND TARGET ps_textures)
  target_link_libraries(picture_regular_file_test PRIVATE ps_textures)
  target_compile_definitions(picture_regular_file_test PRIVATE POLYSKIN_TEXTURE_SLOTS)
endif()
