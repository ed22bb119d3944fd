#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace manifiesto::prueba {

struct ResultadoHijo {
    int codigo = -1;
    std::string salida;
    std::string errores;
};

// Runs a program in a directory with some environment variables replaced, as a user would
// from a shell; its output is collected through files in that directory.
inline ResultadoHijo EjecutarPrograma(const std::string& programa,
                                      const std::vector<std::string>& argumentos,
                                      const std::vector<std::string>& entorno,
                                      const std::filesystem::path& directorio) {
    const auto salida = directorio / ".salida";
    const auto errores = directorio / ".errores";
    std::vector<std::string> variables;
    for (char** v = environ; *v != nullptr; ++v) {
        const std::string variable = *v;
        bool reemplazada = false;
        for (const auto& nueva : entorno)
            reemplazada |=
                variable.substr(0, variable.find('=') + 1) == nueva.substr(0, nueva.find('=') + 1);
        if (!reemplazada)
            variables.push_back(variable);
    }
    variables.insert(variables.end(), entorno.begin(), entorno.end());

    const pid_t hijo = fork();
    if (hijo == 0) {
        std::vector<char*> argv{const_cast<char*>(programa.c_str())};
        for (const auto& a : argumentos)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& v : variables)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        if (chdir(directorio.c_str()) != 0)
            _exit(126);
        const int fdSalida = open(salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int fdErrores = open(errores.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fdSalida, 1);
        dup2(fdErrores, 2);
        execve(programa.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    ResultadoHijo resultado;
    int estado = 0;
    waitpid(hijo, &estado, 0);
    resultado.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    auto leer = [](const std::filesystem::path& ruta) {
        std::ifstream archivo(ruta, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(archivo), {});
    };
    resultado.salida = leer(salida);
    resultado.errores = leer(errores);
    std::filesystem::remove(salida);
    std::filesystem::remove(errores);
    return resultado;
}

}  // namespace manifiesto::prueba
