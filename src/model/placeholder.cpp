// model library
