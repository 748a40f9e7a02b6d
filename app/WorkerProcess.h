#pragma once
// Runs another copy of a program to its end and hands back what it wrote on its standard
// output; its standard error goes to a log file (appended), so a crowd of workers does not
// scribble over the console. Started by posix_spawn with an argument list (no shell), so the
// arguments are passed as they are.
#include <string>
#include <vector>

class WorkerProcess {
  public:
    struct Result {
        bool started = false;
        int exitCode = -1;  // -1: did not exit normally
        std::string output;
    };

    static Result Run(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& errorLog);
};
