#pragma once

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace manifiesto::prueba {

// Whether a child process with its address space capped can be made here: on POSIX systems,
// and not under a sanitizer (address or thread), which reserves far more address space than any
// cap below allows. The capped tests are skipped elsewhere.
constexpr bool kHayTopeDeMemoria =
#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    false;
#else
    true;
#endif

// Runs `cuerpo` in a child process whose address space is capped at `bytes` and gives back the
// text it returned (or the message of the exception it threw). A child that does not end well,
// killed for lack of memory among other things, gives a text that says so. Only where
// kHayTopeDeMemoria.
inline std::string EnProcesoConMemoria(
    [[maybe_unused]] std::uint64_t bytes,
    [[maybe_unused]] const std::function<std::string()>& cuerpo) {
#if defined(_WIN32)
    return "(sin procesos hijos con tope de memoria)";
#else
    int tubo[2];
    if (pipe(tubo) != 0)
        return "(sin tubería)";
    const pid_t hijo = fork();
    if (hijo == 0) {
        close(tubo[0]);
        const rlimit tope{bytes, bytes};
        setrlimit(RLIMIT_AS, &tope);
        std::string texto;
        try {
            texto = cuerpo();
        } catch (const std::exception& e) {
            texto = e.what();
        }
        for (std::size_t escrito = 0; escrito < texto.size();) {
            const ssize_t n = write(tubo[1], texto.data() + escrito, texto.size() - escrito);
            if (n <= 0)
                _exit(2);
            escrito += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(tubo[1]);
    std::string texto;
    char bloque[4096];
    for (ssize_t n; (n = read(tubo[0], bloque, sizeof bloque)) > 0;)
        texto.append(bloque, static_cast<std::size_t>(n));
    close(tubo[0]);
    int estado = 0;
    waitpid(hijo, &estado, 0);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        return "(el proceso hijo no terminó bien)";
    return texto;
#endif
}

}  // namespace manifiesto::prueba
