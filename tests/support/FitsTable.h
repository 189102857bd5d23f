#pragma once
// A solve-field ".corr" file of `rows` matched stars: columns field_x,
// field_y (FITS pixels, from 1) and FLUX. Row r (from 1) holds x = 10 r,
// y = 10 r + 5 and flux 100 r. Gives false when it could not be written.
#include <fitsio.h>
#include <string>

namespace vantrel::test {

inline bool writeFitsTable(const std::string& path, long rows) {
    fitsfile* file = nullptr;
    int status = 0;
    fits_create_file(&file, ("!" + path).c_str(), &status);
    char* names[] = {const_cast<char*>("field_x"), const_cast<char*>("field_y"), const_cast<char*>("FLUX")};
    char* forms[] = {const_cast<char*>("1D"), const_cast<char*>("1D"), const_cast<char*>("1E")};
    fits_create_tbl(file, BINARY_TBL, rows, 3, names, forms, nullptr, "CORR", &status);
    for (long row = 1; row <= rows; ++row) {
        double values[3] = {10.0 * row, 10.0 * row + 5, 100.0 * row};
        for (int column = 1; column <= 3; ++column)
            fits_write_col(file, TDOUBLE, column, row, 1, 1, &values[column - 1], &status);
    }
    fits_close_file(file, &status);
    return status == 0;
}

}  // namespace vantrel::test
