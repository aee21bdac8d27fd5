# The sources the fuzz targets compile, shared with the test build: there they are compiled once
# more without precompiled headers, so an include that only the main build's precompiled header
# supplies breaks the test build and not, later, scripts/fuzz.
set(FUZZED_SOURCES
    sheet/ReaderProcess.cpp sheet/SheetBuilder.cpp sheet/SheetCell.cpp sheet/SheetReadError.cpp
    sheet/SheetReader.cpp sheet/SpreadsheetDates.cpp sheet/XlsReader.cpp sheet/XlsxReader.cpp
    sheet/XlsxSheetParser.cpp sheet/XmlPartReader.cpp sheet/ZipArchive.cpp sheet/ZipEntryStream.cpp
    xlsreader/XlsSheetSender.cpp xlsreader/CompoundFile.cpp xlsreader/BiffCheck.cpp
    report/ReportError.cpp report/ReportTemplate.cpp report/TemplateJson.cpp
    records/IdNumber.cpp records/RegionCodeTable.cpp records/Photo.cpp)
list(TRANSFORM FUZZED_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/src/)
set(FUZZ_HARNESSES FuzzInput.cpp fuzz_xlsx.cpp fuzz_xls.cpp fuzz_template.cpp fuzz_idnumber.cpp fuzz_photo.cpp)
list(TRANSFORM FUZZ_HARNESSES PREPEND ${CMAKE_SOURCE_DIR}/fuzz/)
