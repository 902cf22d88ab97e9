# The program on a desktop: where its windows go and stay, and what the file commands tell the
# user beside the system's texts.
polyskin_test(NAME placement_test SOURCES placement_test.cpp LIBS ps_app Qt6::Test LABELS gui)
polyskin_test(NAME file_messages_test SOURCES file_messages_test.cpp LIBS ps_app Qt6::Test LABELS gui)
