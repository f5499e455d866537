// The headless client runner.
#include <cstdio>

int main() {
    std::printf("vorlin: nothing to run yet\n");
    return 0;
}
