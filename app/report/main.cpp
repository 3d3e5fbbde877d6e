// tolmo_report: the report of a recorded game as one HTML page.
#include <iostream>
#include <string>
#include <vector>

#include "report/report_command.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return report::runReport(args, std::cout, std::cerr);
}
