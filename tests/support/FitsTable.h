#pragma once
// A FITS file holding one binary table of `rows` rows (one column), as
// solve-field's ".corr" file holds one row per matched star. Gives false when
// it could not be written.
#include <fitsio.h>
#include <string>

namespace vantrel::test {

inline bool writeFitsTable(const std::string& path, long rows) {
    fitsfile* file = nullptr;
    int status = 0;
    fits_create_file(&file, ("!" + path).c_str(), &status);
    char* names[] = {const_cast<char*>("field_x")};
    char* forms[] = {const_cast<char*>("1D")};
    fits_create_tbl(file, BINARY_TBL, rows, 1, names, forms, nullptr, "CORR", &status);
    for (long row = 1; row <= rows; ++row) {
        double x = static_cast<double>(row);
        fits_write_col(file, TDOUBLE, 1, row, 1, 1, &x, &status);
    }
    fits_close_file(file, &status);
    return status == 0;
}

}  // namespace vantrel::test
