# Writes the table of Unicode's simple case folding (the C and S lines of
# CaseFolding.txt) as a source file of the layer:
#   cmake -DINPUT=CaseFolding.txt -DOUTPUT=case_folding.cpp -P case_folding.cmake
file(STRINGS "${INPUT}" lines REGEX "^[0-9A-F]+; [CS]; [0-9A-F]+;")
list(LENGTH lines count)
if(count LESS 1000)
  message(FATAL_ERROR "${INPUT} holds ${count} simple foldings; is it Unicode's CaseFolding.txt?")
endif()
set(rows "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^([0-9A-F]+); [CS]; ([0-9A-F]+);.*" "    {0x\\1, 0x\\2},\n" row "${line}")
  string(APPEND rows "${row}")
endforeach()
file(WRITE "${OUTPUT}.new"
  "// Written by the build from ${INPUT}: do not edit.\n"
  "#include \"kernel/case_fold.h\"\n\n"
  "namespace kernel {\n\n"
  "const Folding kFoldings[] = {\n${rows}};\n"
  "const size_t kFoldingCount = sizeof kFoldings / sizeof kFoldings[0];\n\n"
  "}  // namespace kernel\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
