// parser library
