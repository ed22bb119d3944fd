#include "import/xlsx/xml_parte.h"

#include <expat.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "base/error.h"

namespace manifiesto::xlsx {

const char* Atributo(const char** atributos, std::string_view nombreLocal) {
    for (; atributos[0] != nullptr; atributos += 2) {
        if (NombreLocal(atributos[0]) == nombreLocal)
            return atributos[1];
    }
    return nullptr;
}

namespace {

struct LiberarParser {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

// Expat is C: exceptions must not cross it. A handler's exception is kept and the parser
// stopped, then the exception is thrown again once Expat has returned.
struct Contexto {
    XML_Parser parser;
    ManejadorXml* manejador;
    std::exception_ptr error;
    bool declaracion = false;
    bool textoActivo = true;
};

void XMLCALL AlTexto(void* datos, const XML_Char* texto, int largo);

void ActualizarTexto(Contexto& c) {
    const bool pedido = c.manejador->TextoPedido();
    if (pedido != c.textoActivo) {
        XML_SetCharacterDataHandler(c.parser, pedido ? AlTexto : nullptr);
        c.textoActivo = pedido;
    }
}

void Detener(Contexto& c) {
    XML_StopParser(c.parser, XML_FALSE);
}

void XMLCALL AlIniciar(void* datos, const XML_Char* nombre, const XML_Char** atributos) {
    auto& c = *static_cast<Contexto*>(datos);
    try {
        c.manejador->Inicio(NombreLocal(nombre), atributos);
        ActualizarTexto(c);
    } catch (...) {
        c.error = std::current_exception();
        Detener(c);
    }
}

void XMLCALL AlTerminar(void* datos, const XML_Char* nombre) {
    auto& c = *static_cast<Contexto*>(datos);
    try {
        c.manejador->Fin(NombreLocal(nombre));
        ActualizarTexto(c);
    } catch (...) {
        c.error = std::current_exception();
        Detener(c);
    }
}

void XMLCALL AlTexto(void* datos, const XML_Char* texto, int largo) {
    auto& c = *static_cast<Contexto*>(datos);
    try {
        c.manejador->Texto(std::string_view(texto, static_cast<std::size_t>(largo)));
    } catch (...) {
        c.error = std::current_exception();
        Detener(c);
    }
}

void XMLCALL AlDeclararTipo(void* datos, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto& c = *static_cast<Contexto*>(datos);
    c.declaracion = true;
    Detener(c);
}

void XMLCALL AlDeclararEntidad(void* datos, const XML_Char*, int, const XML_Char*, int,
                               const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    auto& c = *static_cast<Contexto*>(datos);
    c.declaracion = true;
    Detener(c);
}

}  // namespace

void AnalizarParte(ParteZip& parte, ManejadorXml& manejador) {
    AnalizarXml(parte, manejador);
}

void AnalizarXml(FuenteBytes& parte, ManejadorXml& manejador, std::string_view prefijo) {
    std::unique_ptr<XML_ParserStruct, LiberarParser> parser(XML_ParserCreate(nullptr));
    if (!parser)
        throw Error("memoria insuficiente");
    Contexto contexto{parser.get(), &manejador, nullptr};
    XML_SetUserData(parser.get(), &contexto);
    XML_SetElementHandler(parser.get(), AlIniciar, AlTerminar);
    XML_SetCharacterDataHandler(parser.get(), AlTexto);
    ActualizarTexto(contexto);
    XML_SetStartDoctypeDeclHandler(parser.get(), AlDeclararTipo);
    XML_SetEntityDeclHandler(parser.get(), AlDeclararEntidad);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    const auto comprobar = [&](XML_Status estado) {
        if (contexto.error)
            std::rethrow_exception(contexto.error);
        if (contexto.declaracion) {
            throw Error("la parte «" + parte.Nombre() +
                        "» trae una declaración de tipo de documento, que un libro no usa");
        }
        if (estado != XML_STATUS_OK) {
            throw Error("el XML de la parte «" + parte.Nombre() + "» está mal formado (línea " +
                        std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                        XML_ErrorString(XML_GetErrorCode(parser.get())) + ")");
        }
    };

    constexpr int kBloque = 1 << 17;
    while (!prefijo.empty()) {
        const auto largo = static_cast<int>(std::min<std::size_t>(prefijo.size(), kBloque));
        comprobar(XML_Parse(parser.get(), prefijo.data(), largo, XML_FALSE));
        prefijo.remove_prefix(static_cast<std::size_t>(largo));
    }
    for (;;) {
        void* bloque = XML_GetBuffer(parser.get(), kBloque);
        if (bloque == nullptr)
            throw Error("memoria insuficiente");
        const std::size_t leidos = parte.Leer(static_cast<char*>(bloque), kBloque);
        const bool final = leidos == 0;
        comprobar(
            XML_ParseBuffer(parser.get(), static_cast<int>(leidos), final ? XML_TRUE : XML_FALSE));
        if (final)
            return;
    }
}

}  // namespace manifiesto::xlsx
