/*
 * Keeps a registry as two trees of nodes, one per root, so that tests read and write keys without
 * touching the system's own. Buscar walks a path from its root; Abrir wraps the node it finds in a
 * ClaveEnMemoria, while the set-up and inspection methods work on the trees directly. Open keys
 * and trees share the nodes, so a value written through a key is seen at once by Valor and by
 * other keys open on the same path.
 */
#include "apoyo/registro_memoria.h"

#include <vector>

#include "base/texto.h"

namespace manifiesto {

struct RegistroEnMemoria::Nodo {
    // Names are kept in their own case and looked up by their upper-cased form.
    std::vector<std::pair<std::string, std::shared_ptr<Nodo>>> hijos;
    std::vector<std::pair<std::string, ValorRegistro>> valores;

    // A new child keeps the spelling it was first given: asking for "Software" and then "SOFTWARE"
    // gives one node, listed as "Software". Without crear, a missing name gives null and the tree
    // stays as it was.
    std::shared_ptr<Nodo> Hijo(std::string_view nombre, bool crear) {
        const std::string buscado = MayusculasAscii(nombre);
        for (auto& [n, h] : hijos) {
            if (MayusculasAscii(n) == buscado)
                return h;
        }
        if (!crear)
            return nullptr;
        hijos.emplace_back(std::string(nombre), std::make_shared<Nodo>());
        return hijos.back().second;
    }
    // The pointer goes into the vector, so it holds only until another value is added to this
    // node; callers use it at once.
    ValorRegistro* Valor(std::string_view nombre) {
        const std::string buscado = MayusculasAscii(nombre);
        for (auto& [n, v] : valores) {
            if (MayusculasAscii(n) == buscado)
                return &v;
        }
        return nullptr;
    }
};

namespace {

// Empty parts are dropped, so leading, trailing and doubled backslashes don't matter, and an empty
// path gives no parts.
std::vector<std::string> Partes(std::string_view ruta) {
    std::vector<std::string> partes;
    std::string actual;
    for (char c : ruta) {
        if (c == '\\') {
            if (!actual.empty())
                partes.push_back(std::move(actual));
            // A moved-from string has no guaranteed content, so it is emptied before the next part
            // is gathered.
            actual.clear();
        } else {
            actual += c;
        }
    }
    if (!actual.empty())
        partes.push_back(std::move(actual));
    return partes;
}

// An empty path gives back the starting node. With crear, each missing level is made on the way
// down; without it, the first missing level ends the walk with null.
std::shared_ptr<RegistroEnMemoria::Nodo> Buscar(std::shared_ptr<RegistroEnMemoria::Nodo> nodo,
                                                std::string_view ruta, bool crear) {
    for (const auto& parte : Partes(ruta)) {
        if (!nodo)
            return nullptr;
        nodo = nodo->Hijo(parte, crear);
    }
    return nodo;
}

class ClaveEnMemoria : public RegistryKey {
  public:
    explicit ClaveEnMemoria(std::shared_ptr<RegistroEnMemoria::Nodo> nodo)
        : nodo_(std::move(nodo)) {}
    ValorRegistro Leer(std::string_view nombre) const override {
        const ValorRegistro* v = nodo_->Valor(nombre);
        return v ? *v : ValorRegistro{};
    }
    void Escribir(std::string_view nombre, std::string_view texto) override {
        ValorRegistro nuevo{ValorRegistro::Tipo::Texto, std::string(texto)};
        // Overwriting replaces the type along with the text, so a value set by PonerNoTexto
        // becomes text here.
        if (ValorRegistro* v = nodo_->Valor(nombre)) {
            *v = std::move(nuevo);
        } else {
            nodo_->valores.emplace_back(std::string(nombre), std::move(nuevo));
        }
    }
    std::vector<std::string> SubClaves() const override {
        std::vector<std::string> nombres;
        for (const auto& [n, h] : nodo_->hijos)
            nombres.push_back(n);
        return nombres;
    }

  private:
    std::shared_ptr<RegistroEnMemoria::Nodo> nodo_;
};

}  // namespace

RegistroEnMemoria::RegistroEnMemoria()
    : usuario_(std::make_shared<Nodo>()), maquina_(std::make_shared<Nodo>()) {}

std::unique_ptr<RegistryKey> RegistroEnMemoria::Abrir(RaizRegistro raiz, std::string_view ruta,
                                                      Modo modo) {
    // Checked before the walk, so a refused Modo::Crear leaves no new keys behind.
    if (negarApertura_)
        return nullptr;
    auto nodo = Buscar(raiz == RaizRegistro::UsuarioActual ? usuario_ : maquina_, ruta,
                       modo == Modo::Crear);
    if (!nodo)
        return nullptr;
    return std::make_unique<ClaveEnMemoria>(std::move(nodo));
}

void RegistroEnMemoria::PonerTexto(RaizRegistro raiz, std::string_view ruta,
                                   std::string_view nombre, std::string_view texto) {
    auto nodo = Buscar(raiz == RaizRegistro::UsuarioActual ? usuario_ : maquina_, ruta, true);
    ClaveEnMemoria(nodo).Escribir(nombre, texto);
}

void RegistroEnMemoria::PonerNoTexto(RaizRegistro raiz, std::string_view ruta,
                                     std::string_view nombre) {
    auto nodo = Buscar(raiz == RaizRegistro::UsuarioActual ? usuario_ : maquina_, ruta, true);
    ValorRegistro nuevo{ValorRegistro::Tipo::NoTexto, {}};
    if (ValorRegistro* v = nodo->Valor(nombre)) {
        *v = nuevo;
    } else {
        nodo->valores.emplace_back(std::string(nombre), nuevo);
    }
}

ValorRegistro RegistroEnMemoria::Valor(RaizRegistro raiz, std::string_view ruta,
                                       std::string_view nombre) const {
    // Looks without creating, so that a test's question does not itself make the key that Existe
    // would then report.
    auto nodo = Buscar(raiz == RaizRegistro::UsuarioActual ? usuario_ : maquina_, ruta, false);
    if (!nodo)
        return {};
    const ValorRegistro* v = nodo->Valor(nombre);
    return v ? *v : ValorRegistro{};
}

bool RegistroEnMemoria::Existe(RaizRegistro raiz, std::string_view ruta) const {
    return Buscar(raiz == RaizRegistro::UsuarioActual ? usuario_ : maquina_, ruta, false) !=
           nullptr;
}

}  // namespace manifiesto
