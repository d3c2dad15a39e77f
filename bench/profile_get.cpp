// One GetProfileString on $WININI, timed: the first call of a fresh
// process (the profile is read and parsed then), and the mean of the next
// `repeats` calls of the same key.  Prints "cold_us warm_us".
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

static double microseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: profile_get section key [repeats]\n");
        return 2;
    }
    int repeats = argc > 3 ? std::atoi(argv[3]) : 1000;
    char value[300];
    auto t0 = std::chrono::steady_clock::now();
    int length = GetProfileString(argv[1], argv[2], "", value, sizeof value);
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; i++)
        GetProfileString(argv[1], argv[2], "", value, sizeof value);
    auto t2 = std::chrono::steady_clock::now();
    if (length == 0) {
        std::fprintf(stderr, "profile_get: [%s] %s is empty\n", argv[1], argv[2]);
        return 1;
    }
    std::printf("%.1f %.2f\n", microseconds(t1 - t0),
                repeats > 0 ? microseconds(t2 - t1) / repeats : 0.0);
    return 0;
}
