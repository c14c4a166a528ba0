# The product types a build may take: those of the rows of the product table
# (shared/ProductRows.cpp), read from the table itself so that no second list of types
# stands beside it.
#
# Included by the top CMakeLists.txt, which stops the configuration of a PRODUCT_TYPE that
# has no row. Run as a script (cmake -DPRODUCT_TYPE=N -DPRODUCT_ROWS=FILE -P this file) it
# makes the same check alone, which the tests do with a table that lacks a row.

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.21)
endif()

function(tessaline_product_row_types rowsFile outVar)
    file(STRINGS "${rowsFile}" lines REGEX "^[ ]*\\.type = [0-9]+,")
    set(types)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ ]*\\.type = ([0-9]+),.*" "\\1" type "${line}")
        list(APPEND types ${type})
    endforeach()
    set(${outVar} ${types} PARENT_SCOPE)
endfunction()

function(tessaline_check_product_type rowsFile type)
    tessaline_product_row_types("${rowsFile}" types)
    if(NOT types)
        message(FATAL_ERROR "No product row found in ${rowsFile}.")
    endif()
    if(NOT type IN_LIST types)
        list(JOIN types ", " shown)
        message(FATAL_ERROR "PRODUCT_TYPE ${type} has no row in the product table (${rowsFile}); "
                            "the rows are of types ${shown}.")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    tessaline_check_product_type("${PRODUCT_ROWS}" "${PRODUCT_TYPE}")
    message(STATUS "PRODUCT_TYPE ${PRODUCT_TYPE} has a row in the product table.")
endif()
