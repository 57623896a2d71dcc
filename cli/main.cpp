#include <csignal>
#include <iostream>

#include "cli/CliApp.h"
#include "platform/Paths.h"

int main(int argc, char** argv) {
    // A write past the file size limit must fail (and be reported), not kill the process.
    std::signal(SIGXFSZ, SIG_IGN);
    kov::platform::SystemClock clock;
    const kov::cli::Environment env{kov::platform::DefaultRegistryFile(),
                                    kov::platform::DefaultProgramFolder(),
                                    &clock,
                                    &std::cout,
                                    &std::cerr,
                                    &std::cin,
                                    true};
    return kov::cli::RunCli(argc, argv, env);
}
