// Writes the sample route workbook: make_sample_route OUTPUT.xlsx
#include <exception>
#include <iostream>

#include "sample_route.h"
#include "workbook/workbook.h"

int main(int argc, char** argv)
{
    // The exit status is 2 for a wrong argument count, 1 when building or saving throws, and 0
    // otherwise.
    if (argc != 2) {
        std::cerr << "usage: make_sample_route OUTPUT.xlsx\n";
        return 2;
    }
    try {
        samples::MakeSampleWorkbook()->saveAs(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
