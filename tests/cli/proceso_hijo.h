#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/texto_ancho.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace manifiesto::prueba {

struct ResultadoHijo {
    int codigo = -1;
    std::string salida;
    std::string errores;
};

namespace detalle {

#ifdef _WIN32
// One argument quoted as the C runtime's command-line parser reads it back: backslashes are
// doubled only where a quote follows them.
inline void AgregarArgumento(std::wstring& linea, const std::wstring& argumento) {
    if (!linea.empty())
        linea += L' ';
    if (!argumento.empty() && argumento.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        linea += argumento;
        return;
    }
    linea += L'"';
    std::size_t barras = 0;
    for (const wchar_t c : argumento) {
        if (c == L'\\') {
            ++barras;
            continue;
        }
        linea.append(c == L'"' ? barras * 2 + 1 : barras, L'\\');
        barras = 0;
        linea += c;
    }
    linea.append(barras * 2, L'\\');
    linea += L'"';
}

// A pipe whose write end the child inherits; the read end stays here. Collected on its own
// thread, so that a child filling one pipe never waits for the other to be read.
class Tuberia {
  public:
    Tuberia() {
        SECURITY_ATTRIBUTES heredable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!CreatePipe(&lectura_, &escritura_, &heredable, 0))
            throw std::runtime_error("CreatePipe");
        SetHandleInformation(lectura_, HANDLE_FLAG_INHERIT, 0);
    }
    ~Tuberia() {
        CerrarEscritura();
        if (lector_.joinable())
            lector_.join();
        CloseHandle(lectura_);
    }
    Tuberia(const Tuberia&) = delete;
    Tuberia& operator=(const Tuberia&) = delete;

    HANDLE Escritura() const { return escritura_; }
    // Once the child holds its copy: the pipe ends when the child's copy closes.
    void Recoger() {
        CerrarEscritura();
        lector_ = std::thread([this] {
            char bloque[4096];
            DWORD leidos = 0;
            while (ReadFile(lectura_, bloque, sizeof bloque, &leidos, nullptr) && leidos > 0)
                texto_.append(bloque, leidos);
        });
    }
    std::string Texto() {
        if (lector_.joinable())
            lector_.join();
        return texto_;
    }

  private:
    void CerrarEscritura() {
        if (escritura_ != nullptr)
            CloseHandle(escritura_);
        escritura_ = nullptr;
    }

    HANDLE lectura_ = nullptr;
    HANDLE escritura_ = nullptr;
    std::thread lector_;
    std::string texto_;
};
#endif

inline std::string LeerTodo(const std::filesystem::path& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(archivo), {});
}

}  // namespace detalle

// Runs a program in a directory with some environment variables replaced, as a user would
// from a shell; its output is collected (through files in that directory on Linux, through
// pipes on Windows). Texts are UTF-8. Its input is empty and no terminal, so that nothing it
// might ask the user waits on whoever runs the tests.
inline ResultadoHijo EjecutarPrograma(const std::string& programa,
                                      const std::vector<std::string>& argumentos,
                                      const std::vector<std::string>& entorno,
                                      const std::filesystem::path& directorio) {
    const auto reemplazada = [&](const std::string& variable) {
        for (const auto& nueva : entorno) {
            if (variable.substr(0, variable.find('=') + 1) == nueva.substr(0, nueva.find('=') + 1))
                return true;
        }
        return false;
    };
    ResultadoHijo resultado;
#ifdef _WIN32
    // The environment block: the variables kept, the replacements, each ended by a NUL, and
    // a NUL at the end.
    std::wstring bloque;
    if (wchar_t* propio = GetEnvironmentStringsW()) {
        for (const wchar_t* v = propio; *v != L'\0'; v += wcslen(v) + 1) {
            if (!reemplazada(DesdeAncho(v)))
                bloque.append(v).push_back(L'\0');
        }
        FreeEnvironmentStringsW(propio);
    }
    for (const auto& v : entorno)
        bloque.append(AAncho(v)).push_back(L'\0');
    bloque.push_back(L'\0');

    std::wstring linea;
    detalle::AgregarArgumento(linea, AAncho(programa));
    for (const auto& a : argumentos)
        detalle::AgregarArgumento(linea, AAncho(a));

    detalle::Tuberia tuboSalida;
    detalle::Tuberia tuboErrores;
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    inicio.dwFlags = STARTF_USESTDHANDLES;
    SECURITY_ATTRIBUTES heredable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE nada = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &heredable, OPEN_EXISTING, 0, nullptr);
    inicio.hStdInput = nada;
    inicio.hStdOutput = tuboSalida.Escritura();
    inicio.hStdError = tuboErrores.Escritura();
    PROCESS_INFORMATION proceso{};
    const std::wstring programaAncho = AAncho(programa);
    const BOOL creado = CreateProcessW(programaAncho.c_str(), linea.data(), nullptr, nullptr, TRUE,
                                       CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, bloque.data(),
                                       directorio.c_str(), &inicio, &proceso);
    tuboSalida.Recoger();
    tuboErrores.Recoger();
    if (nada != INVALID_HANDLE_VALUE)
        CloseHandle(nada);
    if (creado) {
        WaitForSingleObject(proceso.hProcess, INFINITE);
        DWORD codigo = 0;
        if (GetExitCodeProcess(proceso.hProcess, &codigo))
            resultado.codigo = static_cast<int>(codigo);
        CloseHandle(proceso.hThread);
        CloseHandle(proceso.hProcess);
    }
    resultado.salida = tuboSalida.Texto();
    resultado.errores = tuboErrores.Texto();
#else
    const auto salida = directorio / ".salida";
    const auto errores = directorio / ".errores";
    std::vector<std::string> variables;
    for (char** v = environ; *v != nullptr; ++v) {
        if (!reemplazada(*v))
            variables.emplace_back(*v);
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
        const int fdEntrada = open("/dev/null", O_RDONLY);
        dup2(fdEntrada, 0);
        dup2(fdSalida, 1);
        dup2(fdErrores, 2);
        execve(programa.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    int estado = 0;
    waitpid(hijo, &estado, 0);
    resultado.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    resultado.salida = detalle::LeerTodo(salida);
    resultado.errores = detalle::LeerTodo(errores);
    std::filesystem::remove(salida);
    std::filesystem::remove(errores);
#endif
    return resultado;
}

}  // namespace manifiesto::prueba
