#include <CLI/CLI.hpp>
#include <cstdio>

#include "framework/backend/Constant.h"
#include "game/data/GetData.h"

int main(int argc, char** argv) {
    CLI::App app{"Globbit"};
    bool window = false;
    app.add_flag("--window", window, "Open a window (default: headless)");
    CLI11_PARSE(app, argc, argv);
    // Packaging faults stop the game here, before the first frame, never later in play.
    std::vector<std::string> problems = Constant::Load();
    for (const auto& problem : GetData::Validate()) problems.push_back(problem);
    for (const auto& problem : problems) std::fprintf(stderr, "globbit: %s\n", problem.c_str());
    if (!problems.empty()) return 2;
    std::printf("Globbit\n");
    return 0;
}
