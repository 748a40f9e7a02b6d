#include <CLI/CLI.hpp>
#include <cstdio>

int main(int argc, char** argv) {
    CLI::App app{"Globbit"};
    bool window = false;
    app.add_flag("--window", window, "Open a window (default: headless)");
    CLI11_PARSE(app, argc, argv);
    std::printf("Globbit\n");
    return 0;
}
