// The subcommands of nephow-cli: each takes its own name as argv[0].
#pragma once

int runSettings(int argc, char** argv);
