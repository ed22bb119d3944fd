// Runs a command and prints, on standard error, its CPU time (user + system), its elapsed time,
// both in seconds to the microsecond, and its peak resident memory in KiB: what /usr/bin/time
// gives to the hundredth of a second, finer. Its own output goes to /dev/null.
//
//   medir_proceso COMMAND [ARGUMENTS...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Uso: medir_proceso ORDEN [ARGUMENTOS...]\n");
        return 2;
    }
    const auto inicio = std::chrono::steady_clock::now();
    const pid_t hijo = fork();
    if (hijo == 0) {
        const int nulo = open("/dev/null", O_WRONLY);
        dup2(nulo, 1);
        dup2(nulo, 2);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int estado = 0;
    rusage uso{};
    wait4(hijo, &estado, 0, &uso);
    const std::chrono::duration<double> pared = std::chrono::steady_clock::now() - inicio;
    const double cpu = static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
                       static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    std::fprintf(stderr, "%.6f %.6f %ld\n", cpu, pared.count(), uso.ru_maxrss);
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : 1;
}
