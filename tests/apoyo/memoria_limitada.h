#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace manifiesto::prueba {

// Whether the tests run under a sanitizer (address or thread), which reserves far more address
// space than any cap below allows: the capped tests are skipped there.
constexpr bool kConSanitizador =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#else
    false;
#endif

// Runs `cuerpo` in a child process whose address space is capped at `bytes` and gives back the
// text it returned (or the message of the exception it threw). A child that does not end well,
// killed for lack of memory among other things, gives a text that says so.
inline std::string EnProcesoConMemoria(std::uint64_t bytes,
                                       const std::function<std::string()>& cuerpo) {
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
}

}  // namespace manifiesto::prueba
