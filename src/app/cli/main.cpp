// nephow-cli: the system without a window.
#include "Version.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("nephow-cli %s\n", nephow::version::kFileVersion);
        return 0;
    }
    std::fprintf(stderr, "usage: nephow-cli --version\n");
    return 2;
}
