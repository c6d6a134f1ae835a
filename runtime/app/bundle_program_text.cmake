# Writes the shader-dialect text of one built-in program stage (the raw string
# between R"zbsl( and )zbsl" of its .inc file) to a plain file for the
# resource bundle. cmake -DINPUT=<stage.inc> -DOUTPUT=<file> -P this file.
file(READ ${INPUT} text)
string(FIND "${text}" "R\"zbsl(" start)
string(FIND "${text}" ")zbsl\"" end REVERSE)
if(start EQUAL -1 OR end EQUAL -1 OR end LESS start)
  message(FATAL_ERROR "${INPUT}: no R\"zbsl( ... )zbsl\" program text")
endif()
math(EXPR start "${start} + 7")
math(EXPR length "${end} - ${start}")
string(SUBSTRING "${text}" ${start} ${length} program)
file(WRITE ${OUTPUT}.new "${program}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
