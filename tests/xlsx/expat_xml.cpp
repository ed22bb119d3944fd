/*
 * Runs a document through Expat and hands its elements and text to a receiver, or writes them out
 * again as plain XML. The C callbacks get a Contexto through Expat's user data: they pass events
 * on to the receiver, and leave there an exception or the mark of a declaration. The loop in
 * AnalizarConExpat looks at that state after each block and turns it into a throw. CopiaConExpat
 * joins the two ends, with a string as the source and a receiver that serializes what arrives.
 */
#include "xlsx/expat_xml.h"

#include <expat.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "base/error.h"

namespace manifiesto::xlsx::prueba {

namespace {

// Lets a unique_ptr own the C parser, so it is also freed when comprobar or the source throws.
struct LiberarParser {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

// Expat is C: exceptions must not cross it. A handler's exception is kept and the parser
// stopped, then the exception is thrown again once Expat has returned.
struct Contexto {
    XML_Parser parser;
    ReceptorExpat* receptor;
    std::exception_ptr error;
    bool declaracion = false;
    // Refilled for each start tag, so the span Inicio receives holds good only during that call.
    std::vector<AtributoXml> atributos;
};

template <typename F>
void Proteger(Contexto& c, F f) {
    try {
        f();
    } catch (...) {
        c.error = std::current_exception();
        // XML_FALSE makes the stop final, not a pause. Expat then reports an error status, so the
        // kept exception has to be looked at before the status.
        XML_StopParser(c.parser, XML_FALSE);
    }
}

void XMLCALL AlIniciar(void* datos, const XML_Char* nombre, const XML_Char** atributos) {
    auto& c = *static_cast<Contexto*>(datos);
    Proteger(c, [&] {
        c.atributos.clear();
        // Expat gives names and values by turns in one array that ends with a null name, hence the
        // step of two.
        for (; atributos[0] != nullptr; atributos += 2)
            c.atributos.push_back({atributos[0], atributos[1]});
        c.receptor->Inicio(NombreLocal(nombre), c.atributos);
    });
}

void XMLCALL AlTerminar(void* datos, const XML_Char* nombre) {
    auto& c = *static_cast<Contexto*>(datos);
    Proteger(c, [&] { c.receptor->Fin(NombreLocal(nombre)); });
}

void XMLCALL AlTexto(void* datos, const XML_Char* texto, int largo) {
    auto& c = *static_cast<Contexto*>(datos);
    // Expat's text has no terminating null, so the length must go with it; one run of text may
    // arrive in several calls.
    Proteger(c,
             [&] { c.receptor->Texto(std::string_view(texto, static_cast<std::size_t>(largo))); });
}

void XMLCALL AlDeclararTipo(void* datos, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto& c = *static_cast<Contexto*>(datos);
    // The stop alone would look like malformed XML; this mark lets comprobar give the refusal its
    // own words.
    c.declaracion = true;
    XML_StopParser(c.parser, XML_FALSE);
}

void XMLCALL AlDeclararEntidad(void* datos, const XML_Char*, int, const XML_Char*, int,
                               const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    auto& c = *static_cast<Contexto*>(datos);
    c.declaracion = true;
    XML_StopParser(c.parser, XML_FALSE);
}

// A parser turns a literal tab or line feed in an attribute into a space, so there they go out as
// references: a tab in a value becomes &#9;, while in text it stays as it is. A carriage return is
// a reference in both, since a literal one would be read back as a line feed.
std::string Escapar(std::string_view texto, bool atributo) {
    std::string salida;
    for (const char c : texto) {
        switch (c) {
            case '&':
                salida += "&amp;";
                break;
            case '<':
                salida += "&lt;";
                break;
            case '>':
                salida += "&gt;";
                break;
            case '"':
                salida += "&quot;";
                break;
            case '\r':
                salida += "&#13;";
                break;
            case '\t':
                salida += atributo ? "&#9;" : "\t";
                break;
            case '\n':
                salida += atributo ? "&#10;" : "\n";
                break;
            default:
                salida += c;
        }
    }
    return salida;
}

class Copia : public ReceptorExpat {
  public:
    void Inicio(std::string_view nombre, std::span<const AtributoXml> atributos) override {
        xml += "<" + std::string(nombre);
        for (const AtributoXml& a : atributos)
            xml += " " + std::string(a.nombre) + "=\"" + Escapar(a.valor, true) + "\"";
        xml += ">";
    }
    void Fin(std::string_view nombre) override { xml += "</" + std::string(nombre) + ">"; }
    void Texto(std::string_view texto) override { xml += Escapar(texto, false); }
    std::string xml;
};

class Texto : public FuenteBytes {
  public:
    explicit Texto(const std::string& texto) : texto_(texto) {}
    // Gives 0 once pos_ reaches the end of the text, which is what AnalizarConExpat takes for the
    // end of the document.
    std::size_t Leer(char* destino, std::size_t capacidad) override {
        const std::size_t n = std::min(capacidad, texto_.size() - pos_);
        std::copy_n(texto_.data() + pos_, n, destino);
        pos_ += n;
        return n;
    }
    const std::string& Nombre() const override { return nombre_; }

  private:
    // A reference, not a copy: the string must outlive the source, as the parameter of
    // CopiaConExpat does.
    const std::string& texto_;
    std::size_t pos_ = 0;
    std::string nombre_ = "copia";
};

}  // namespace

void AnalizarConExpat(FuenteBytes& fuente, ReceptorExpat& receptor) {
    std::unique_ptr<XML_ParserStruct, LiberarParser> parser(XML_ParserCreate(nullptr));
    if (!parser)
        throw Error("memoria insuficiente");
    Contexto contexto{parser.get(), &receptor, nullptr, false, {}};
    XML_SetUserData(parser.get(), &contexto);
    XML_SetElementHandler(parser.get(), AlIniciar, AlTerminar);
    XML_SetCharacterDataHandler(parser.get(), AlTexto);
    XML_SetStartDoctypeDeclHandler(parser.get(), AlDeclararTipo);
    XML_SetEntityDeclHandler(parser.get(), AlDeclararEntidad);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    // The order matters: a stop by a handler also gives a bad status, so the exception and the
    // declaration come first and the XML error is what remains.
    const auto comprobar = [&](XML_Status estado) {
        if (contexto.error)
            std::rethrow_exception(contexto.error);
        if (contexto.declaracion) {
            throw Error("la parte «" + fuente.Nombre() +
                        "» trae una declaración de tipo de documento, que un libro no usa");
        }
        if (estado != XML_STATUS_OK) {
            throw Error("el XML de la parte «" + fuente.Nombre() + "» está mal formado (línea " +
                        std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                        XML_ErrorString(XML_GetErrorCode(parser.get())) + ")");
        }
    };
    constexpr int kBloque = 1 << 17;
    for (;;) {
        // Expat owns this buffer and the source writes straight into it; it has to be asked for
        // again before each block.
        void* bloque = XML_GetBuffer(parser.get(), kBloque);
        if (bloque == nullptr)
            throw Error("memoria insuficiente");
        const std::size_t leidos = fuente.Leer(static_cast<char*>(bloque), kBloque);
        // The empty last block still goes to Expat, marked final: that call is where an unclosed
        // element or an empty document is reported.
        const bool final = leidos == 0;
        comprobar(
            XML_ParseBuffer(parser.get(), static_cast<int>(leidos), final ? XML_TRUE : XML_FALSE));
        if (final)
            return;
    }
}

std::string CopiaConExpat(const std::string& xml) {
    Texto fuente(xml);
    Copia copia;
    try {
        AnalizarConExpat(fuente, copia);
    } catch (const Error& e) {
        return std::string("ERROR ") + e.what();
    }
    return copia.xml;
}

}  // namespace manifiesto::xlsx::prueba
