#pragma once
// Runs one of the built programs through the shell, as a developer would, and keeps its
// exit code and everything it printed (both streams).
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace test {

struct ProgramRun {
    int code = -1;  // -1 when it did not exit normally
    std::string output;
};

// A program of the build folder, quoted for the shell.
inline std::string ProgramPath(const std::string& program) { return "'" REELPORT_BINARY_DIR "/" + program + "'"; }

// `command` goes through the shell as written.
inline ProgramRun RunCommand(const std::string& command) {
    ProgramRun run;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
        int status = pclose(pipe);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

inline ProgramRun RunProgram(const std::string& program, const std::string& arguments) {
    return RunCommand(ProgramPath(program) + " " + arguments);
}

}  // namespace test
